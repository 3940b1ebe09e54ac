// The glyphs of code page 437, the PC's character set, as Unicode code
// points, and their UTF-8 form for the terminal. Every byte has a visible
// glyph: 00h shows as a blank, 01h-1Fh and 7Fh as the PC's symbols.
#pragma once

#include <array>
#include <cstdint>
#include <string>

extern const char32_t Cp437Glyphs[256];

// The UTF-8 bytes of the glyph that the byte shows (every glyph takes at
// most three).
struct Utf8Glyph {
    char bytes[3];
    std::uint8_t length;
};
extern const std::array<Utf8Glyph, 256> Cp437Utf8;
inline const Utf8Glyph& glyph_utf8(std::uint8_t byte) { return Cp437Utf8[byte]; }

// Appends the UTF-8 bytes of the glyph that the byte shows.
void append_glyph(std::string& out, std::uint8_t byte);

// The way back (cp437_from_unicode.cpp): the byte whose glyph is the code
// point, or -1 when there is none (the control characters included).
int cp437_from_unicode(char32_t code_point);
