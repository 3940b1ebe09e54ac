// glyph_atlas OUTPUT: the browser player's glyphs, taken from the export's
// atlas (drawn by libansilove) and written as 4096 bytes: glyph g, row r at
// byte g * 16 + r, bit 7 the leftmost pixel. The player draws the ninth column
// of a 9-wide cell by the VGA rule, which the export's tests check libansilove keeps.
#include <cstdint>
#include <cstdio>
#include <string>

#include "export/export.hpp"
#include "export/export_files.hpp"

constexpr int GlyphCount = 256;

// One row of the 8-wide atlas (bit x: column x) with bit 7 the leftmost column.
static std::uint8_t leftmost_high(std::uint16_t row) {
    std::uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
        if ((row >> x) & 1U) bits = static_cast<std::uint8_t>(bits | (0x80U >> x));
    }
    return bits;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: glyph_atlas OUTPUT\n", stderr);
        return 2;
    }
    if (!build_glyph_atlas()) {
        std::fputs("glyph_atlas: libansilove could not draw the glyphs\n", stderr);
        return 1;
    }
    std::uint8_t atlas[GlyphCount * GlyphHeight];
    for (int g = 0; g < GlyphCount; ++g) {
        for (int row = 0; row < GlyphHeight; ++row) {
            atlas[g * GlyphHeight + row] = leftmost_high(glyph_atlas.rows[0][g][row]);
        }
    }
    // As every export file: never half an atlas under its name.
    if (const int failure = write_output_file(argv[1], atlas, sizeof atlas)) {
        std::fprintf(stderr, "glyph_atlas: %s: %s\n", argv[1], io_failure_text(failure).c_str());
        return 1;
    }
    return 0;
}
