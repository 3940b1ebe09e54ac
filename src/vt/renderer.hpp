// The renderer: turns a frame of the screen memory into the bytes that put
// it on a terminal, sending only what differs from the frame shown before,
// with the fewest colour changes and the cheapest cursor moves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include "pc/frame.hpp"
#include "settings/host_options.hpp"
#include "vt/narrow_glyphs.hpp"

// Which glyphs the terminal repeats on REP (CSI n b).
enum class Repeat {
    none,             // it has no REP (terminfo has no `rep`)
    one_byte_glyphs,  // only a glyph of one byte: tmux before 3.5 drops REP after one of several UTF-8 bytes
    every_glyph,
};

// Where the screen lies on the terminal and how colours are written.
struct RenderTarget {
    ColourMode colours;  // truecolor, xterm256 or ansi16
    int origin_column;   // terminal columns left of the screen
    int origin_row;      // terminal rows above the screen
    int terminal_columns;
    int terminal_rows;
    Repeat repeat;
    const NarrowGlyphs* narrow;  // a locale that is not UTF-8: how glyphs are sent; nullptr: UTF-8
};

// What the terminal is known to be in after the bytes sent so far: the
// cursor (1-based terminal position, 0 when not known), the colours
// (0-15, -1 when not known), whether the cursor shows and whether the
// line-drawing set is in (-1 not known).
struct TerminalPen {
    int row, column;
    int foreground, background;
    int cursor_shown;
    int in_alternate;
};
constexpr TerminalPen UnknownPen = {0, 0, -1, -1, -1, -1};

// Frames whose bytes reach this are wrapped in synchronized output; smaller
// ones reach the terminal in one read and cannot tear.
constexpr std::size_t SynchronizedFrameBytes = 512;

// Appends the bytes that change the terminal from `last` (nullptr: not
// known, so everything is painted after clearing the terminal) to `next`;
// nothing when they look the same. Where rows or parts of rows of `last`
// reappear moved in `next`, the terminal moves them (lines inserted,
// characters deleted and inserted). The changed cells are written grouped
// by their colours where that saves colour changes, runs of one glyph with
// REP where the terminal has it, and a large frame in synchronized output.
// For a terminal whose locale is not UTF-8 the glyphs go as `narrow` says,
// █ as a blank in its colour, and every frame ends out of the line-drawing set.
void render_frame(const ScreenFrame* last, const ScreenFrame& next, const RenderTarget& target,
                  TerminalPen& pen, std::string& out);
