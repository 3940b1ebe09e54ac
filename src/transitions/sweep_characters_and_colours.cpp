// Effect 0: the image's characters sweep in from the left edge while its
// colours sweep in from the right edge, one column a step, one byte at a time.
#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "transitions/transitions.hpp"

void sweep_characters_and_colours(const ScreenImage& image) {
    for (int column = 1; column <= ScreenColumns; ++column) {
        const int colour_column = ScreenColumns + 1 - column;
        for (int row = 1; row <= ScreenRows; ++row) {
            // The character byte from the left, then the attribute byte from the right.
            const int character = cell_offset(column, row);
            copy_bytes(VideoBuffer + character, image.data() + character, 1);
            const int attribute = cell_offset(colour_column, row) + 1;
            copy_bytes(VideoBuffer + attribute, image.data() + attribute, 1);
        }
        wait_ms(10);
    }
}
