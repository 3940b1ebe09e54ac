// glyph_atlas OUTPUT: the browser player's glyphs, taken from the export's
// atlas (drawn by libansilove) and written as 4096 bytes: glyph g, row r at
// byte g * 16 + r, bit 7 the leftmost pixel. The player draws the ninth column
// of a 9-wide cell by the VGA rule, which the export's tests check libansilove keeps.
// glyph_atlas --table OUTPUT: the same bytes as the C++ source of the show's
// font table (src/vga/vga_font.cpp), one glyph a line.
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

// The font table's source: a glyph a line, its number and its character in the comment.
static std::string font_table_source(const std::uint8_t* atlas) {
    std::string out =
        "// The VGA text mode's 8 x 16 font, code page 437: each glyph's 16 rows, bit 7\n"
        "// the leftmost pixel. Written by tools/glyph_atlas.cpp (--table) from the\n"
        "// glyphs libansilove draws; the export's tests hold the two equal.\n"
        "#include \"vga/vga_font.hpp\"\n\n"
        "// clang-format off\n"
        "const std::uint8_t VgaFont[256][VgaFontHeight] = {\n";
    for (int g = 0; g < GlyphCount; ++g) {
        out += "    {";
        for (int row = 0; row < GlyphHeight; ++row) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X%s", atlas[g * GlyphHeight + row],
                          row + 1 < GlyphHeight ? ", " : "");
            out += byte;
        }
        char comment[16];
        std::snprintf(comment, sizeof comment, "},  // %02Xh\n", g);
        out += comment;
    }
    out += "};\n// clang-format on\n";
    return out;
}

int main(int argc, char** argv) {
    const bool table = argc == 3 && std::string(argv[1]) == "--table";
    if (argc != 2 && !table) {
        std::fputs("usage: glyph_atlas [--table] OUTPUT\n", stderr);
        return 2;
    }
    const char* output = argv[argc - 1];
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
    const std::string source = table ? font_table_source(atlas) : std::string();
    // As every export file: never half an atlas under its name.
    const int failure = table ? write_output_file(output, source.data(), source.size())
                              : write_output_file(output, atlas, sizeof atlas);
    if (failure != 0) {
        std::fprintf(stderr, "glyph_atlas: %s: %s\n", output, io_failure_text(failure).c_str());
        return 1;
    }
    return 0;
}
