// Screens cut from a picture: 25 rows and 80 columns from a given row and
// column; what the picture does not cover is blank in attribute 07h. A
// picture is cut into screens row band by row band, each band left to right.
#include "convert/convert.hpp"

// How many pieces of `size` cut what is left of `total` from `first` on (at least one).
static int pieces(int total, int first, int size) {
    const int left = total - first;
    return left <= size ? 1 : (left + size - 1) / size;
}

int screen_count(const ArtPicture& picture, int first_row, int first_column) {
    return pieces(picture.rows, first_row, ScreenRows) * pieces(picture.width, first_column, ScreenColumns);
}

void cut_screen(const ArtPicture& picture, int first_row, ScreenCells& screen, int first_column) {
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const std::size_t out = static_cast<std::size_t>(row * ScreenColumns + column) * 2;
            const int from_row = first_row + row;
            const int from_column = first_column + column;
            if (from_row < picture.rows && from_column < picture.width) {
                const std::size_t in =
                    (static_cast<std::size_t>(from_row) * static_cast<std::size_t>(picture.width) +
                     static_cast<std::size_t>(from_column)) *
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
