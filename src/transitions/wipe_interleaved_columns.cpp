// Effect 9: the odd columns fill from the top downwards while the even
// columns fill from the bottom upwards, one row a step.
#include "pc/keyboard.hpp"
#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

void wipe_interleaved_columns(const ScreenImage& image) {
    for (int row = 1; row <= ScreenRows; ++row) {
        // Each odd column, then the even column to its right, mirrored in height.
        for (int column = 1; column < ScreenColumns; column += 2) {
            copy_cell(image, column, row);
            copy_cell(image, column + 1, ScreenRows + 1 - row);
        }
        wait_ms(20);
    }
}
