// What the export writers share and keep to themselves: libgd palette
// images of the 16 colours filled from a ScreenPicture, and such an image
// written as a PNG file. (Their files are written through the file
// utilities, src/io/.)
#pragma once

#include <string>

#include "export/picture.hpp"

struct gdImageStruct;

// A palette image of the 16 colours (index = colour); null when out of memory.
gdImageStruct* new_picture_image(int width, int height);
// Copies the picture's pixels into an image of the same width.
void fill_picture_image(gdImageStruct* image, const ScreenPicture& picture);
// True when two images of the same size have the same pixels.
bool same_picture_images(const gdImageStruct* a, const gdImageStruct* b);
// Writes the image as a PNG file, as every output is written, and frees it:
// 0, or the errno of what failed (ENOMEM when the encoding did).
int write_png_image(const std::string& path, gdImageStruct* image);
