// Effect 8: a frame closes in from the screen's edge to its middle row, one
// ring a step, each ring walked clockwise from its top-left corner.
#include "pc/keyboard.hpp"
#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

constexpr int Rings = 13;

void close_frame(const ScreenImage& image) {
    for (int ring = 0; ring < Rings; ++ring) {
        const int left = ring + 1, top = ring + 1;
        const int right = ScreenColumns - ring, bottom = ScreenRows - ring;
        // Top side, left to right.
        for (int column = left; column <= right; ++column) copy_cell(image, column, top);
        // Right side, top to bottom.
        for (int row = top + 1; row <= bottom; ++row) copy_cell(image, right, row);
        // Bottom side, right to left; for the last ring this is row 13 again.
        for (int column = right - 1; column >= left; --column) copy_cell(image, column, bottom);
        // Left side, bottom to top.
        for (int row = bottom - 1; row >= top + 1; --row) copy_cell(image, left, row);
        wait_ms(20);
    }
}
