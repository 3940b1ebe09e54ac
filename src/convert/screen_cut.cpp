// Screens cut from a picture: 25 rows from a given row, the first 80
// columns; what the picture does not cover is blank in attribute 07h.
#include "convert/convert.hpp"

int screen_count(const ArtPicture& picture) {
    return picture.rows <= ScreenRows ? 1 : (picture.rows + ScreenRows - 1) / ScreenRows;
}

void cut_screen(const ArtPicture& picture, int first_row, ScreenCells& screen) {
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const std::size_t out = static_cast<std::size_t>(row * ScreenColumns + column) * 2;
            const int from_row = first_row + row;
            if (from_row < picture.rows && column < picture.width) {
                const std::size_t in =
                    (static_cast<std::size_t>(from_row) * static_cast<std::size_t>(picture.width) +
                     static_cast<std::size_t>(column)) *
                    2;
                screen[out] = picture.cells[in];
                screen[out + 1] = picture.cells[in + 1];
            } else {
                screen[out] = ' ';
                screen[out + 1] = BlankAttribute;
            }
        }
    }
}
