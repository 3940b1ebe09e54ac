// libgd palette images of a screen picture: the 16 colours allocated in
// attribute order so that a pixel's index is its colour, as in libansilove's
// own images; filling one from a ScreenPicture and comparing two.
#include <gd.h>

#include <cstring>

#include "export/export_files.hpp"

gdImageStruct* new_picture_image(int width, int height) {
    gdImagePtr image = gdImageCreate(width, height);
    if (image == nullptr) return nullptr;
    for (const Rgb& colour : VgaPalette) gdImageColorAllocate(image, colour.red, colour.green, colour.blue);
    return image;
}

void fill_picture_image(gdImageStruct* image, const ScreenPicture& picture) {
    const auto width = static_cast<std::size_t>(picture.width);
    for (int y = 0; y < PictureHeight; ++y) std::memcpy(image->pixels[y], picture.pixels[y], width);
}

bool same_picture_images(const gdImageStruct* a, const gdImageStruct* b) {
    const auto width = static_cast<std::size_t>(a->sx);
    for (int y = 0; y < PictureHeight; ++y) {
        if (std::memcmp(a->pixels[y], b->pixels[y], width) != 0) return false;
    }
    return true;
}
