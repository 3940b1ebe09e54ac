// The clock hand's order of the Cells: every Cell once, and the entries
// that mark where the hand turns (the pivot, the corners, 3 o'clock, the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
