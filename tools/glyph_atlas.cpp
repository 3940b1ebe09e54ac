// The project's one source of glyphs: writes the glyph atlas, the 256 code
// page 437 glyphs of the VGA 8x16 font exactly as libansilove draws them,
// 4096 bytes (glyph g, row r at byte g * 16 + r; bit 7 is the leftmost
// pixel). The ninth column of a 9-pixel-wide cell is not stored: VGA repeats
// column 8 for C0h-DFh and leaves it blank otherwise, checked here against
// libansilove. Whatever draws cells as pixels reads this atlas.
#include <ansilove.h>
#include <gd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

constexpr int Columns = 80;
constexpr int GlyphCount = 256;
constexpr int GlyphRows = 16;
constexpr int Rows = (GlyphCount + Columns - 1) / Columns;

// Draws the 256 glyphs in white on black as an 80-column .BIN, cell width `bits`.
static gdImagePtr draw_glyphs(std::uint8_t bits) {
    static std::vector<std::uint8_t> cells;
    cells.assign(Columns * Rows * 2, 0);
    for (int g = 0; g < Columns * Rows; ++g) {
        cells[static_cast<std::size_t>(g) * 2] = static_cast<std::uint8_t>(g < GlyphCount ? g : ' ');
        cells[static_cast<std::size_t>(g) * 2 + 1] = 0x0F;
    }
    ansilove_ctx ctx{};
    ansilove_options options{};
    if (ansilove_init(&ctx, &options) != 0) return nullptr;
    ctx.buffer = cells.data();
    ctx.length = cells.size();
    options.columns = Columns;
    options.bits = bits;
    if (ansilove_binary(&ctx, &options) != 0) return nullptr;
    gdImagePtr image = gdImageCreateFromPngPtr(ctx.png.length, ctx.png.buffer);
    gdFree(ctx.png.buffer);
    return image;
}

static bool lit(gdImagePtr image, int glyph, int x, int row, int width) {
    const int px = (glyph % Columns) * width + x, py = (glyph / Columns) * GlyphRows + row;
    const int colour = gdImageGetPixel(image, px, py);
    const int red = gdImageTrueColor(image) ? gdTrueColorGetRed(colour) : gdImageRed(image, colour);
    return red > 0x80;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: glyph_atlas OUTPUT\n", stderr);
        return 2;
    }
    gdImagePtr eight = draw_glyphs(8), nine = draw_glyphs(9);
    if (eight == nullptr || nine == nullptr) {
        std::fputs("glyph_atlas: libansilove could not draw the glyphs\n", stderr);
        return 1;
    }
    std::uint8_t atlas[GlyphCount * GlyphRows];
    for (int g = 0; g < GlyphCount; ++g) {
        for (int row = 0; row < GlyphRows; ++row) {
            std::uint8_t bits = 0;
            for (int x = 0; x < 8; ++x) {
                if (lit(eight, g, x, row, 8)) bits = static_cast<std::uint8_t>(bits | (0x80 >> x));
                if (lit(eight, g, x, row, 8) != lit(nine, g, x, row, 9)) {
                    std::fprintf(stderr, "glyph_atlas: glyph %02X differs between widths 8 and 9\n", g);
                    return 1;
                }
            }
            const bool ninth = g >= 0xC0 && g <= 0xDF && (bits & 1) != 0;
            if (lit(nine, g, 8, row, 9) != ninth) {
                std::fprintf(stderr, "glyph_atlas: glyph %02X's ninth column is not VGA's\n", g);
                return 1;
            }
            atlas[g * GlyphRows + row] = bits;
        }
    }
    gdImageDestroy(eight);
    gdImageDestroy(nine);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(atlas, 1, sizeof atlas, out) != sizeof atlas || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
