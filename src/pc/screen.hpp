// The emulated text-mode screen: its size, the cell offsets within it, the
// screen memory every device shows, and the VideoBuffer that everything
// draws into (the screen memory, once run control has selected it).
#pragma once

#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2;  // 4000
constexpr int RowBytes = ScreenColumns * 2;                  // 160
constexpr int ScreenCells = ScreenColumns * ScreenRows;      // 2000, numbered in reading order

// The byte offset of a Cell (character, then attribute); 1-based column and row.
constexpr int cell_offset(int column, int row) { return (row - 1) * RowBytes + (column - 1) * 2; }

// The emulated text-mode screen memory, with guard bytes on both sides so
// that tests can prove nothing writes outside the 4000 bytes.
struct ScreenMemory {
    std::uint8_t guard_before[64];
    std::uint8_t cells[ScreenBytes];
    std::uint8_t guard_after[64];
};
// Written by: everything that draws; shown by the device.
extern ScreenMemory screen_memory;

// Written by: select_video_buffer (run control). Where the transitions and
// the viewer draw: screen_memory.cells.
extern std::uint8_t* VideoBuffer;
