// Composing a screen's pixels from the glyph atlas: each cell's 16 glyph rows,
// foreground where the mask is set, background elsewhere. This is the whole of
// the drawing; the atlas holds what libansilove drew for each character.
#include <cstring>

#include "export/picture.hpp"

void drawn_cells(const std::uint8_t* cells, int blink_mode, std::uint8_t* drawn) {
    std::memcpy(drawn, cells, PictureCellBytes);
    if (blink_mode == 0) return;
    // Blinking cells are drawn in their visible phase: bit 7 is the blink, not a colour.
    for (int i = 1; i < PictureCellBytes; i += 2) drawn[i] = static_cast<std::uint8_t>(drawn[i] & 0x7F);
}

void render_screen_picture(const GlyphAtlas& atlas, const std::uint8_t* cells, int blink_mode, int font_width,
                           ScreenPicture& picture) {
    const int w = glyph_width_index(font_width);
    const int cell_width = 8 + w;
    picture.width = PictureColumns * cell_width;
    for (int row = 0; row < PictureRows; ++row) {
        for (int column = 0; column < PictureColumns; ++column) {
            const int offset = (row * PictureColumns + column) * 2;
            const std::uint8_t character = cells[offset];
            const std::uint8_t attribute = cells[offset + 1];
            const auto foreground = static_cast<std::uint8_t>(attribute & 0x0F);
            const auto background =
                static_cast<std::uint8_t>(blink_mode != 0 ? (attribute >> 4) & 7 : attribute >> 4);
            const std::uint16_t* mask = atlas.rows[w][character];
            for (int y = 0; y < GlyphHeight; ++y) {
                std::uint8_t* out = &picture.pixels[row * GlyphHeight + y][column * cell_width];
                const unsigned bits = mask[y];
                for (int x = 0; x < cell_width; ++x)
                    out[x] = ((bits >> x) & 1U) != 0 ? foreground : background;
            }
        }
    }
}
