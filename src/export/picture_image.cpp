// libgd palette images of a screen picture: the 16 colours allocated in
// attribute order so that a pixel's index is its colour, as in libansilove's
// own images; filling one from a ScreenPicture, comparing two, and writing
// one as a PNG at the one compression level every PNG is written at.
#include <gd.h>

#include <cerrno>
#include <cstring>

#include "export/export_files.hpp"
#include "io/io.hpp"

// zlib's level 6 (its default): a third smaller than level 1 for 0.4 ms more
// a picture; the levels above it save a tenth more at two to four times the
// time (BM_PngLevel).
static constexpr int PngCompressionLevel = 6;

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

int write_png_image(const std::string& path, gdImageStruct* image) {
    int size = 0;
    void* png = gdImagePngPtrEx(image, &size, PngCompressionLevel);
    gdImageDestroy(image);
    if (png == nullptr) return ENOMEM;
    const int error_number = write_output_file(path, png, static_cast<std::size_t>(size));
    gdFree(png);
    return error_number;
}
