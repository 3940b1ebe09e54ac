// Effect 6: five blinds of five rows each open from their top rows
// downwards, one row a step.
#include "pc/keyboard.hpp"
#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

constexpr int BlindRows = 5;

void open_horizontal_blinds(const ScreenImage& image) {
    for (int step = 0; step < BlindRows; ++step) {
        for (int blind_top = 1; blind_top <= ScreenRows; blind_top += BlindRows)
            copy_row(image, blind_top + step);
        wait_ms(60);
    }
}
