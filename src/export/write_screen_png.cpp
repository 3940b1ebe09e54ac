// One screen as a PNG file: the picture composed from the glyph atlas, encoded
// by libgd as a 16-colour palette image, written as every output is.
#include <gd.h>

#include <cerrno>
#include <memory>

#include "export/export.hpp"
#include "export/export_files.hpp"

int write_screen_png(const std::string& path, const std::uint8_t* cells, int blink_mode, int font_width) {
    if (font_width != 8 && font_width != 9) return EINVAL;
    if (!build_glyph_atlas()) return ENOMEM;
    // The picture is large (288 KB): on the heap, not the stack.
    const auto picture = std::make_unique<ScreenPicture>();
    render_screen_picture(glyph_atlas, cells, blink_mode, font_width, *picture);
    gdImagePtr image = new_picture_image(picture->width, PictureHeight);
    if (image == nullptr) return ENOMEM;
    fill_picture_image(image, *picture);
    return write_png_image(path, image);
}
