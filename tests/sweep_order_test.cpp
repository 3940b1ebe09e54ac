// The clock hand's order of the Cells: every Cell once, and the entries
// that mark where the hand turns (the pivot, the corners, 3 o'clock, the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

TEST(SweepOrder, HoldsEveryCellExactlyOnce) {
    std::vector<int> seen(ScreenCells, 0);
    for (std::uint16_t offset : SweepOrder) {
        ASSERT_EQ(offset % 2, 0) << offset;
        ASSERT_LT(offset, ScreenBytes);
        ++seen[offset / 2];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), ScreenCells);
}

namespace {

// The sine of a whole number of degrees, exact where it is rational (0, 1/2,
// 1 and their negatives); elsewhere no product with it comes near a whole
// number, so double precision does.
double exact_sine(int degrees) {
    switch ((degrees % 360 + 360) % 360) {
    case 0:
    case 180:
        return 0.0;
    case 30:
    case 150:
        return 0.5;
    case 210:
    case 330:
        return -0.5;
    case 90:
        return 1.0;
    case 270:
        return -1.0;
    default:
        return std::sin(degrees * std::numbers::pi / 180.0);
    }
}

}  // namespace

// The hand walked with exact sines and cosines: the whole values at the
// multiples of 30 degrees must fall into the Cell they touch, not the one
// before it.
TEST(SweepOrder, FollowsTheHandWithExactProducts) {
    std::vector<std::uint16_t> order;
    std::vector<bool> marked(ScreenCells, false);
    int last_angle = -1;
    for (int degrees = 0; degrees < 360; ++degrees) {
        const double across = exact_sine(degrees), up = exact_sine(degrees + 90);
        for (int k = 0;; ++k) {
            const int column = static_cast<int>(std::floor(40 + k * across));
            const int row = static_cast<int>(std::floor(13 - k * up));
            if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) break;
            if (marked[(row - 1) * ScreenColumns + column - 1]) continue;
            marked[(row - 1) * ScreenColumns + column - 1] = true;
            order.push_back(static_cast<std::uint16_t>(cell_offset(column, row)));
            last_angle = degrees;
        }
    }
    ASSERT_EQ(order.size(), SweepOrder.size());
    EXPECT_EQ(last_angle, 356);
    for (int entry = 0; entry < ScreenCells; ++entry)
        ASSERT_EQ(SweepOrder[entry], order[entry]) << "entry " << entry;
}

TEST(SweepOrder, PassesTheLandmarkCellsAtTheirEntries) {
    struct Landmark {
        int entry, column, row;
        const char* what;
    };
    std::vector<Landmark> landmarks = {{0, 40, 13, "the pivot's own Cell"}};
    for (int entry = 1; entry <= 12; ++entry) landmarks.push_back({entry, 40, 13 - entry, "up column 40"});
    const Landmark fixed[] = {
        {13, 41, 1, "5 degrees"},
        {14, 41, 3, "6 degrees, nearer the pivot first"},
        {15, 41, 2, "6 degrees"},
        {16, 41, 4, ""},
        {17, 41, 5, ""},
        {18, 41, 6, ""},
        {19, 41, 7, ""},
        {271, 80, 1, "top right corner"},
        {769, 80, 25, "bottom right corner"},
        {1303, 1, 25, "bottom left corner"},
        {1770, 1, 1, "top left corner"},
        {1990, 38, 3, "closing the circle"},
        {1991, 38, 2, ""},
        {1992, 39, 7, ""},
        {1993, 38, 1, ""},
        {1994, 39, 6, ""},
        {1995, 39, 5, ""},
        {1996, 39, 4, "the last Cell before the last wait"},
        {1997, 39, 3, ""},
        {1998, 39, 2, ""},
        {1999, 39, 1, "the last Cell"},
    };
    landmarks.insert(landmarks.end(), std::begin(fixed), std::end(fixed));
    for (int column = 41; column <= 80; ++column)
        landmarks.push_back({493 + column - 41, column, 13, "3 o'clock"});
    for (const Landmark& landmark : landmarks) {
        EXPECT_EQ(SweepOrder[landmark.entry], cell_offset(landmark.column, landmark.row))
            << "entry " << landmark.entry << " (" << landmark.column << ", " << landmark.row << ") "
            << landmark.what;
    }
}

TEST(SweepOrder, LandmarkOffsetsAreTheTabulatedBytes) {
    // The byte offsets as written, to pin cell_offset itself.
    const int entries[] = {0, 1, 12, 13, 14, 15, 271, 493, 532, 769, 1303, 1770, 1990, 1999};
    const int offsets[] = {1998, 1838, 78, 80, 400, 240, 158, 2000, 2078, 3998, 3840, 0, 394, 76};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        EXPECT_EQ(SweepOrder[entries[i]], offsets[i]) << "entry " << entries[i];
    }
}
