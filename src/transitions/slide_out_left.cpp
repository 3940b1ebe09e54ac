// Effect 2: the old picture slides out to the left one column a step while
// the image, standing still, is laid down column by column from the right.
#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "transitions/transitions.hpp"

void slide_out_left(const ScreenImage& image) {
    for (int column = ScreenColumns; column >= 1; --column) {
        for (int row = 1; row <= ScreenRows; ++row) {
            // Columns 2 to `column` move one to the left; copy_bytes goes in
            // ascending address order, so each byte is read before it is overwritten.
            std::uint8_t* row_start = VideoBuffer + cell_offset(1, row);
            copy_bytes(row_start, row_start + 2, static_cast<std::size_t>(column - 1) * 2);
            copy_cell(image, column, row);
        }
        wait_ms(10);
    }
}
