// SweepOrder: the Cells in the order in which a clock hand pinned at the
// top-left corner of Cell (40, 13) passes over them, turning clockwise from
// 12 o'clock a degree at a time. Built once, when the program starts.
#include <cmath>
#include <numbers>

#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

constexpr int PivotX = 40, PivotY = 13;  // in Cell units: column 40, row 13

// The floor of k times a sine or cosine: the Cell offset from the pivot. The
// product is rounded to 9 decimal places first, so that the whole values of
// the multiples of 30 degrees (sin 30 = 1/2, cos 120 = -1/2) come out whole
// and not a unit in the last place to one side.
static int whole_part(int k, double factor) {
    return static_cast<int>(std::floor(std::round(k * factor * 1e9) / 1e9));
}

SweepTable build_sweep_order() {
    SweepTable order{};
    bool marked[ScreenCells] = {};
    int count = 0;
    for (int degrees = 0; degrees < 360; ++degrees) {
        const double radians = degrees * std::numbers::pi / 180.0;
        const double across = std::sin(radians), up = std::cos(radians);
        // Walk out along the hand until it leaves the screen.
        for (int k = 0;; ++k) {
            const int column = PivotX + whole_part(k, across);
            const int row = PivotY + whole_part(k, -up);  // rows count downwards
            if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) break;
            const int cell = (row - 1) * ScreenColumns + (column - 1);
            if (marked[cell]) continue;
            marked[cell] = true;
            order[count++] = static_cast<std::uint16_t>(cell_offset(column, row));
        }
    }
    return order;
}

const SweepTable SweepOrder = build_sweep_order();
