// A screen as VGA pixels: the glyph atlas (each character's foreground
// mask, 8 and 9 columns wide) and the composer that lays the 2000 cells out
// with it in the VGA palette. Needs no library: where the atlas comes from is
// export.hpp's business (libansilove).
#pragma once

#include <cstdint>

#include "pc/screen.hpp"
#include "vga/vga_palette.hpp"

constexpr int PictureColumns = ScreenColumns;
constexpr int PictureRows = ScreenRows;
constexpr int PictureCellBytes = PictureColumns * PictureRows * 2;  // char, attribute
constexpr int GlyphHeight = 16;
constexpr int PictureHeight = PictureRows * GlyphHeight;  // 400
constexpr int PictureMaxWidth = PictureColumns * 9;       // 720

// Each character's glyph as libansilove draws it, for font width 8 (index 0)
// and 9 (index 1): rows[w][character][row] has bit x set where column x of that
// row is drawn in the foreground colour (bit 8 only in width 9, for C0h-DFh).
struct GlyphAtlas {
    bool built;
    std::uint16_t rows[2][256][GlyphHeight];
};

// A screen's pixels as colour indices 0-15, `width` (640 or 720) by 400.
struct ScreenPicture {
    int width;
    std::uint8_t pixels[PictureHeight][PictureMaxWidth];
};

// 0 for font width 8, 1 for 9 (any other width is taken as 8).
inline int glyph_width_index(int font_width) { return font_width == 9 ? 1 : 0; }

// The cells (80 x 25, character then attribute) as they show: with blink mode 1
// bit 7 blinks and the picture is its visible phase (background from bits 4-6);
// with 0 bit 7 selects the bright backgrounds. The atlas must be built.
void render_screen_picture(const GlyphAtlas& atlas, const std::uint8_t* cells, int blink_mode, int font_width,
                           ScreenPicture& picture);

// The cells as they are drawn: bit 7 cleared in blink mode, kept otherwise.
// Two screens with the same drawn cells have the same picture.
void drawn_cells(const std::uint8_t* cells, int blink_mode, std::uint8_t* drawn);
