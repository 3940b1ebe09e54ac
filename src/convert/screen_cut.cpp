// Screens cut from a picture: 25 rows and 80 columns from a given row and
// column; what the picture does not cover is blank in attribute 07h. A
// picture is cut into screens row band by row band, each band left to right.
// Also the messages about where a screen starts and what it leaves out.
#include <algorithm>
#include <cstring>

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
    // The columns of each row the picture covers, copied whole; blanks after them.
    const int covered = std::clamp(picture.width - first_column, 0, ScreenColumns);
    for (int row = 0; row < ScreenRows; ++row) {
        std::uint8_t* out = screen.data() + static_cast<std::size_t>(row) * ScreenColumns * 2;
        const int from_row = first_row + row;
        const int copied = from_row < picture.rows ? covered : 0;
        if (copied > 0) {
            const std::size_t in =
                (static_cast<std::size_t>(from_row) * static_cast<std::size_t>(picture.width) +
                 static_cast<std::size_t>(first_column)) *
                2;
            std::memcpy(out, picture.cells.data() + in, static_cast<std::size_t>(copied) * 2);
        }
        for (int column = copied; column < ScreenColumns; ++column) {
            out[column * 2] = ' ';
            out[column * 2 + 1] = BlankAttribute;
        }
    }
}

std::string past_the_picture(const ArtPicture& picture, int row, int column, const std::string& row_name,
                             const std::string& column_name) {
    if (row > std::max(picture.rows, 1))
        return row_name + std::to_string(row) + " is past the picture's " + std::to_string(picture.rows) +
               " rows";
    if (column > std::max(picture.width, 1))
        return column_name + std::to_string(column) + " is past the picture's " +
               std::to_string(picture.width) + " columns";
    return "";
}

std::string wide_picture_note(const ArtPicture& picture, int column, const std::string& hint) {
    if (picture.width <= ScreenColumns) return "";
    return "the picture is " + std::to_string(picture.width) + " columns wide; the screen image shows " +
           std::to_string(column) + "-" +
           std::to_string(std::min(picture.width, column + ScreenColumns - 1)) + " (" + hint + ")";
}
