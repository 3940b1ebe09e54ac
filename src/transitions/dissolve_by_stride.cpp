// Effects 4 and 5, one algorithm: step s lays down the Cells whose number
// in reading order leaves the remainder s by the stride. A stride of 50
// scatters them; a stride of 10 divides 80 and so opens vertical blinds.
#include "pc/keyboard.hpp"
#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

static void dissolve_by_stride(const ScreenImage& image, int stride, std::uint16_t delay_ms) {
    for (int remainder = 0; remainder < stride; ++remainder) {
        for (int cell = remainder; cell < ScreenCells; cell += stride) {
            copy_cell(image, cell % ScreenColumns + 1, cell / ScreenColumns + 1);
        }
        wait_ms(delay_ms);
    }
}

void dissolve_scattered(const ScreenImage& image) { dissolve_by_stride(image, 50, 15); }

void open_vertical_blinds(const ScreenImage& image) { dissolve_by_stride(image, 10, 50); }
