// The renderer: turns a frame of the screen memory into the bytes that put
// it on a terminal, sending only what differs from the frame shown before,
// with the fewest colour changes and the cheapest cursor moves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include "host/host.hpp"
#include "pc/frame.hpp"

// Where the screen lies on the terminal and how colours are written.
struct RenderTarget {
    ColourMode colours;  // truecolor, xterm256 or ansi16
    int origin_column;   // terminal columns left of the screen
    int origin_row;      // terminal rows above the screen
    int terminal_columns;
};

// What the terminal is known to be in after the bytes sent so far: the
// cursor (1-based terminal position, 0 when not known), the colours
// (0-15, -1 when not known) and whether the cursor shows (-1 not known).
struct TerminalPen {
    int row, column;
    int foreground, background;
    int cursor_shown;
};
constexpr TerminalPen UnknownPen = {0, 0, -1, -1, -1};

// Appends the bytes that change the terminal from `last` (nullptr: not
// known, so everything is painted after clearing the terminal) to `next`,
// wrapped in synchronized output; nothing when they look the same.
void render_frame(const ScreenFrame* last, const ScreenFrame& next, const RenderTarget& target,
                  TerminalPen& pen, std::string& out);
