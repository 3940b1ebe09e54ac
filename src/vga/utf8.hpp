// UTF-8 both ways, the one codec of every program: code points written as
// UTF-8 (glyphs for the terminal, the page, text files) and read back from
// UTF-8 text (text made into documents, file names checked before they are shown).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes the code point's UTF-8 bytes (up to 4) at `bytes`; gives how many.
// Usable when the program is compiled, for tables of glyphs.
constexpr std::size_t encode_utf8(char32_t code_point, char* bytes) {
    if (code_point < 0x80) {
        bytes[0] = static_cast<char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (code_point >> 6));
        bytes[1] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    if (code_point < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (code_point >> 12));
        bytes[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (code_point >> 18));
    bytes[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 4;
}

// Appends the code point's UTF-8 bytes.
void append_utf8(std::string& out, char32_t code_point);

// The bytes of the character a lead byte announces: 1 for ASCII, 2 to 4
// for the lead of a character that can be well formed, 0 for a byte that
// starts none (a continuation byte; C0 and C1, which could only start
// overlong forms; F5 to FF, which would start codes beyond U+10FFFF).
std::size_t utf8_length_of_lead(unsigned char lead);

// What next_code_point gives for a byte that starts no well-formed character.
constexpr long NotUtf8 = -1;

// The code point of the UTF-8 character at `at` in `text`, `at` moved past
// it; NotUtf8, `at` moved past that one byte only, where the byte there
// starts no well-formed character: a stray continuation byte, a sequence
// cut short or broken, an overlong form, a surrogate or a code beyond U+10FFFF.
long next_code_point(std::string_view text, std::size_t& at);
