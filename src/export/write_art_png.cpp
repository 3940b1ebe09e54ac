// A piece of art of any size as one PNG, as tall and wide as the art: laid
// out screen by screen (80 x 25 cells) with the composer every screen is
// drawn with, so each cell has the pixels --png gives it on a screen.
#include <gd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "export/export.hpp"
#include "export/export_files.hpp"

int write_art_png(const std::string& path, const std::uint8_t* cells, int width, int rows, int blink_mode,
                  int font_width) {
    if (font_width != 8 && font_width != 9) return EINVAL;
    if (!build_glyph_atlas()) return ENOMEM;
    const int cell_width = font_width;
    gdImagePtr image = new_picture_image(width * cell_width, rows * GlyphHeight);
    if (image == nullptr) return ENOMEM;
    const auto picture = std::make_unique<ScreenPicture>();
    std::array<std::uint8_t, PictureCellBytes> screen;
    for (int top = 0; top < rows; top += PictureRows)
        for (int left = 0; left < width; left += PictureColumns) {
            // This screen's cells; blanks past the piece's edges.
            for (int row = 0; row < PictureRows; ++row)
                for (int column = 0; column < PictureColumns; ++column) {
                    std::uint8_t* out = &screen[static_cast<std::size_t>(row * PictureColumns + column) * 2];
                    if (top + row < rows && left + column < width) {
                        const std::uint8_t* in =
                            cells + (static_cast<std::size_t>(top + row) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(left + column)) *
                                        2;
                        out[0] = in[0];
                        out[1] = in[1];
                    } else {
                        out[0] = ' ';
                        out[1] = 0x07;
                    }
                }
            render_screen_picture(glyph_atlas, screen.data(), blink_mode, font_width, *picture);
            const int pixels_across = std::min(PictureColumns, width - left) * cell_width;
            const int pixels_down = std::min(PictureRows, rows - top) * GlyphHeight;
            for (int y = 0; y < pixels_down; ++y)
                std::memcpy(image->pixels[top * GlyphHeight + y] + left * cell_width, picture->pixels[y],
                            static_cast<std::size_t>(pixels_across));
        }
    return write_png_image(path, image);
}
