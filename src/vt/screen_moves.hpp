// The terminal moving what it already shows: rows of the last frame that
// reappear lower down in the next (lines inserted), and parts of rows that
// reappear further left (characters deleted, then inserted back), so that
// only the cells coming in are written.
#pragma once

#include <string>

#include "pc/cell_look.hpp"
#include "pc/screen.hpp"
#include "vt/renderer.hpp"

// What the terminal shows of the screen, cell by cell; `known` false where
// it shows something the renderer cannot name (a cell must be written).
struct ShownScreen {
    CellLook looks[ScreenCells];
    bool known[ScreenCells];
};

// A move pays only where it saves at least this many cells; a frame that
// changes fewer needs no look for one.
constexpr int ScreenMoveLeastCells = 8;

// Appends the moves worth making from `shown` towards `next` (the looks of
// the next frame) and changes `shown` and the pen as the terminal will
// have them; cells the moves leave blank become unknown.
void append_screen_moves(const CellLook* next, ShownScreen& shown, const RenderTarget& target,
                         TerminalPen& pen, std::string& out);
