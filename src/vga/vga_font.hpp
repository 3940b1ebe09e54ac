// The VGA text mode's font as a constant table, for what draws the screen's
// pixels without libansilove (the show's pixel painters); the 9-wide cell
// is the 8-wide glyph with the VGA's ninth column.
#pragma once

#include <cstdint>

constexpr int VgaFontHeight = 16;

// Glyph g's row r: bit 7 is the leftmost of its 8 pixels.
extern const std::uint8_t VgaFont[256][VgaFontHeight];

// Whether pixel x (0-7, or 8: the ninth column) of glyph g's row r is
// drawn in the foreground: the ninth column repeats the eighth for the
// line-drawing glyphs C0h-DFh and is background for every other glyph.
inline bool vga_font_pixel(std::uint8_t glyph, int row, int x) {
    if (x == 8) {
        if (glyph < 0xC0 || glyph > 0xDF) return false;
        x = 7;
    }
    return ((VgaFont[glyph][row] >> (7 - x)) & 1U) != 0;
}
