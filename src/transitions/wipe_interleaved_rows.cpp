// Effect 1: the odd rows fill from the right edge leftwards while the even
// rows fill from the left edge rightwards, one column a step.
#include "pc/keyboard.hpp"
#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

void wipe_interleaved_rows(const ScreenImage& image) {
    for (int column = ScreenColumns; column >= 1; --column) {
        // Odd rows from the bottom up, each followed by the even row below it.
        for (int row = ScreenRows; row >= 1; row -= 2) {
            copy_cell(image, column, row);
            if (row != ScreenRows) copy_cell(image, ScreenColumns + 1 - column, row + 1);
        }
        wait_ms(10);
    }
}
