// The glyphs of code page 437, the PC's character set, as Unicode code
// points, and their UTF-8 form for the terminal. Every byte has a visible
// glyph: 00h shows as a blank, 01h-1Fh and 7Fh as the PC's symbols.
#pragma once

#include <cstdint>
#include <string>

extern const char32_t Cp437Glyphs[256];

// Appends the UTF-8 bytes of the glyph that the byte shows.
void append_glyph(std::string& out, std::uint8_t byte);
