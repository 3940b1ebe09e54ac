// SweepOrder: the Cells in the order in which a clock hand pinned at the
// top-left corner of Cell (40, 13) passes over them, turning clockwise from
// 12 o'clock a degree at a time. Built once, when the program starts, with
// its own sine and cosine of whole degrees, so the program needs no libm.
#include <numbers>

#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

constexpr int PivotX = 40, PivotY = 13;  // in Cell units: column 40, row 13

// The floor of k times a sine or cosine: the Cell offset from the pivot. The
// product is rounded to 9 decimal places first, so that the whole values of
// the multiples of 30 degrees (sin 30 = 1/2, cos 120 = -1/2) come out whole
// and not a unit in the last place to one side.
static double floor_of(double value) {
    const auto whole = static_cast<double>(static_cast<long long>(value));
    return whole > value ? whole - 1 : whole;
}

static double rounded(double value) { return value < 0 ? -floor_of(-value + 0.5) : floor_of(value + 0.5); }

static int whole_part(int k, double factor) {
    return static_cast<int>(floor_of(rounded(k * factor * 1e9) / 1e9));
}

// The sine and cosine of at most 45 degrees from their series, to well
// below the 9 decimal places that matter here.
static void series(int degrees, double* sine, double* cosine) {
    const double x = degrees * std::numbers::pi / 180.0;
    double term_sine = x, term_cosine = 1;
    *sine = 0;
    *cosine = 0;
    for (int n = 1; n <= 12; ++n) {
        *sine += term_sine;
        *cosine += term_cosine;
        term_sine *= -x * x / ((2 * n) * (2 * n + 1));
        term_cosine *= -x * x / ((2 * n - 1) * (2 * n));
    }
}

// The sine and cosine of a whole number of degrees (0-359), by symmetry
// from the series on the first 45.
static void sine_and_cosine(int degrees, double* sine, double* cosine) {
    const int quadrant = degrees / 90, within = degrees % 90;
    double s = 0, c = 0;
    if (within <= 45) {
        series(within, &s, &c);
    } else {
        series(90 - within, &c, &s);
    }
    const double sines[4] = {s, c, -s, -c}, cosines[4] = {c, -s, -c, s};
    *sine = sines[quadrant];
    *cosine = cosines[quadrant];
}

SweepTable build_sweep_order() {
    SweepTable order{};
    bool marked[ScreenCells] = {};
    int count = 0;
    for (int degrees = 0; degrees < 360; ++degrees) {
        double across = 0, up = 0;
        sine_and_cosine(degrees, &across, &up);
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
