// The glyph atlas, drawn by libansilove: a one-row .BIN of the 256 characters
// in white on black, drawn once for each font width, decoded, and each glyph's
// foreground pixels kept as its mask. The pictures are then composed from the
// masks, so they hold exactly libansilove's font and its ninth column.
#include <ansilove.h>
#include <gd.h>
#include <sys/mman.h>

#include "export/export.hpp"
#include "export/export_files.hpp"

GlyphAtlas glyph_atlas;

static constexpr std::uint8_t AtlasAttribute = 0x0F;  // white on black
static constexpr int AtlasForeground = 15;

// Draws the 256 characters at one font width into the atlas; false on failure.
static bool draw_glyphs(int font_width, std::uint16_t (&rows)[256][GlyphHeight]) {
    std::uint8_t cells[256 * 2];
    for (int c = 0; c < 256; ++c) {
        cells[c * 2] = static_cast<std::uint8_t>(c);
        cells[c * 2 + 1] = AtlasAttribute;
    }
    ansilove_ctx ctx;
    ansilove_options options;
    if (ansilove_init(&ctx, &options) != 0) return false;
    options.font = ANSILOVE_FONT_CP437;
    options.bits = static_cast<std::uint8_t>(font_width);
    options.columns = 256;
    ctx.buffer = cells;
    ctx.length = sizeof cells;
    const bool drawn = ansilove_binary(&ctx, &options) == 0 && ctx.png.buffer != nullptr;
    gdImagePtr image = drawn ? gdImageCreateFromPngPtr(ctx.png.length, ctx.png.buffer) : nullptr;
    // The cells are ours, not a mapped file: ansilove_clean must not unmap them.
    ctx.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
    ansilove_clean(&ctx);
    if (image == nullptr) return false;
    bool fits = image->sx == 256 * font_width && image->sy == GlyphHeight;
    for (int c = 0; fits && c < 256; ++c) {
        for (int y = 0; y < GlyphHeight; ++y) {
            std::uint16_t mask = 0;
            for (int x = 0; x < font_width; ++x) {
                const int pixel = gdImageGetPixel(image, c * font_width + x, y);
                const bool foreground = gdImageRed(image, pixel) == VgaPalette[AtlasForeground].red &&
                                        gdImageGreen(image, pixel) == VgaPalette[AtlasForeground].green &&
                                        gdImageBlue(image, pixel) == VgaPalette[AtlasForeground].blue;
                if (foreground) mask = static_cast<std::uint16_t>(mask | (1U << x));
            }
            rows[c][y] = mask;
        }
    }
    gdImageDestroy(image);
    return fits;
}

bool build_glyph_atlas() {
    if (glyph_atlas.built) return true;
    if (!draw_glyphs(8, glyph_atlas.rows[0]) || !draw_glyphs(9, glyph_atlas.rows[1])) return false;
    glyph_atlas.built = true;
    return true;
}
