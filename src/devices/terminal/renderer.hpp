// The renderer: turns a frame of the screen memory into the bytes that put
// it on a terminal, sending only what differs from the frame shown before,
// with the fewest colour changes and the cheapest cursor moves.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/console.hpp"

// What one frame puts on the terminal.
struct ScreenFrame {
    std::array<std::uint8_t, ScreenBytes> cells;
    int blink_mode;     // 1: attribute bit 7 blinks, 0: it selects a bright background
    bool blink_hidden;  // blinking cells are in the hidden half of their period
    bool cursor_visible;
    int cursor_column, cursor_row;  // 1-based on the 80 x 25 screen
};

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
