// Writing and reading UTF-8. Reading takes only well-formed characters, so
// what it gives can be written back as the same bytes.
#include "vga/utf8.hpp"

void append_utf8(std::string& out, char32_t code_point) {
    char bytes[4];
    // The encoder fills the array while the arguments are evaluated, before append reads it.
    out.append(bytes, encode_utf8(code_point, bytes));
}

std::size_t utf8_length_of_lead(unsigned char lead) {
    return lead < 0x80                    ? 1
           : lead >= 0xF0 && lead <= 0xF4 ? 4
           : lead >= 0xE0 && lead < 0xF0  ? 3
           : lead >= 0xC2 && lead < 0xE0  ? 2
                                          : 0;
}

long next_code_point(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // `at` must be below text.size(): the lead is read before any length check.
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const std::size_t length = utf8_length_of_lead(lead);
    if (length == 0 || at + length > text.size()) {
        ++at;
        return NotUtf8;
    }
    // Keeps the lead's payload bits: for length 3 the mask is 0x0F, so E2h gives 2.
    long code = lead & (0xFF >> (length + 1));
    for (std::size_t n = 1; n < length; ++n) {
        if ((byte(at + n) & 0xC0) != 0x80) {
            // Only the lead is skipped, so in E2h 41h the 'A' is still read next as itself.
            ++at;
            return NotUtf8;
        }
        code = (code << 6) | (byte(at + n) & 0x3F);
    }
    // The least code that needs this length: E0h 80h 80h decodes to 0, below 0x800, and is refused
    // as overlong.
    const long smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return NotUtf8;
    }
    at += length;
    return code;
}
