// Effect 3: the old picture slides down and out one row a step while the
// image is laid down row by row from the top.
#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "transitions/transitions.hpp"

void slide_out_down(const ScreenImage& image) {
    for (int row = 1; row <= ScreenRows; ++row) {
        // Rows `row` to 24 move down one, the lowest first; the old row 25 is lost.
        for (int moved = ScreenRows - 1; moved >= row; --moved) {
            copy_bytes(VideoBuffer + cell_offset(1, moved + 1), VideoBuffer + cell_offset(1, moved),
                       RowBytes);
        }
        copy_row(image, row);
        wait_ms(20);
    }
}
