// Effect 7: four curtains of 20 columns, one after the other from the left;
// each rolls the image down from the top, its bottom row first.
#include "pc/keyboard.hpp"
#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

constexpr int BandColumns = 20;

void drop_curtains(const ScreenImage& image) {
    for (int band_left = 1; band_left <= ScreenColumns; band_left += BandColumns) {
        // The image's rows `top` to 25 go to the band's rows 1 to 26 - top.
        for (int top = ScreenRows; top >= 1; --top) {
            for (int k = 0; k <= ScreenRows - top; ++k)
                copy_strip(image, band_left, BandColumns, top + k, k + 1);
            wait_ms(11);
        }
    }
}
