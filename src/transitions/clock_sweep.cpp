// Effect 10: the image is laid down one Cell at a time in SweepOrder, a
// clock hand turning from 12 o'clock, with a wait after every fourth Cell.
#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "transitions/transitions.hpp"

void clock_sweep(const ScreenImage& image) {
    for (int entry = 0; entry < ScreenCells; ++entry) {
        // The character byte, then the attribute byte.
        const int offset = SweepOrder[entry];
        copy_bytes(VideoBuffer + offset, image.data() + offset, 1);
        copy_bytes(VideoBuffer + offset + 1, image.data() + offset + 1, 1);
        // Waits follow entries 0, 4, ... 1996; the last three Cells close the circle without one.
        if (entry % 4 == 0) wait_ms(1);
    }
}
