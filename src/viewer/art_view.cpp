// One view of a piece of art: 80 x 25 of its cells from a row and a column,
// blanks past its edges, and on a piece taller than the screen the row
// indicator at the bottom right ("-»row 26 of 310«-", with the column of
// wide art).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/screen.hpp"
#include "viewer/art_viewer.hpp"

constexpr std::uint8_t IndicatorAttribute = 0x1F;  // white on blue, as a text window's default

int last_art_row(const ArtPiece& piece) { return std::max(0, piece.rows - ScreenRows); }

int last_art_column(const ArtPiece& piece) { return std::max(0, piece.width - ScreenColumns); }

void draw_art_view(const ArtPiece& piece, int top_row, int left_column, std::uint8_t* cells) {
    for (int row = 0; row < ScreenRows; ++row) {
        std::uint8_t* out = cells + row * RowBytes;
        const int art_row = top_row + row;
        for (int column = 0; column < ScreenColumns; ++column) {
            const int art_column = left_column + column;
            if (art_row < piece.rows && art_column < piece.width) {
                const std::size_t at =
                    (static_cast<std::size_t>(art_row) * static_cast<std::size_t>(piece.width) +
                     static_cast<std::size_t>(art_column)) *
                    2;
                out[2 * column] = piece.cells[at];
                out[2 * column + 1] = piece.cells[at + 1];
            } else {
                out[2 * column] = ' ';
                out[2 * column + 1] = 0x07;
            }
        }
    }
    if (piece.rows <= ScreenRows && piece.width <= ScreenColumns) return;
    char text[64];
    if (piece.width > ScreenColumns)
        std::snprintf(text, sizeof text, "-\xAFrow %d of %d, column %d of %d\xAE-", top_row + 1,
                      std::max(piece.rows, 1), left_column + 1, piece.width);
    else
        std::snprintf(text, sizeof text, "-\xAFrow %d of %d\xAE-", top_row + 1, piece.rows);
    const int length = static_cast<int>(std::strlen(text));
    std::uint8_t* out = cells + (ScreenRows - 1) * RowBytes + (ScreenColumns - length) * 2;
    for (int k = 0; k < length; ++k) {
        out[2 * k] = static_cast<std::uint8_t>(text[k]);
        out[2 * k + 1] = IndicatorAttribute;
    }
}
