// The copies every effect is made of: a Cell, a row or a strip of a row
// from the image into the VideoBuffer, always through copy_bytes so that
// the emulated PC decides how bytes reach the screen.
#include "pc/console.hpp"
#include "transitions/transitions.hpp"

void copy_cell(const ScreenImage& image, int column, int row) {
    const int offset = cell_offset(column, row);
    copy_bytes(VideoBuffer + offset, image.data() + offset, 2);
}

void copy_row(const ScreenImage& image, int row) {
    const int offset = cell_offset(1, row);
    copy_bytes(VideoBuffer + offset, image.data() + offset, RowBytes);
}

void copy_strip(const ScreenImage& image, int column, int cells, int image_row, int screen_row) {
    copy_bytes(VideoBuffer + cell_offset(column, screen_row), image.data() + cell_offset(column, image_row),
               static_cast<std::size_t>(cells) * 2);
}
