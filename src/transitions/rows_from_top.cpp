// Effect 11: the rows laid one by one from the top.
#include "pc/keyboard.hpp"
#include "transitions/transitions.hpp"

void rows_from_top(const ScreenImage& image) {
    for (int row = 1; row <= ScreenRows; ++row) {
        copy_row(image, row);
        wait_ms(20);
    }
}
