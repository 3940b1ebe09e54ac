// How the VGA palette is given to a terminal: exact 24-bit colours,
// the nearest of the 256 xterm colours, or the 16 ANSI colours; the choice
// among them from the environment; and the SGR sequences that select them.
#pragma once

#include <cstdint>
#include <string>
#include "host/host.hpp"
#include "pc/vga_palette.hpp"

// The xterm colour (16-255: the 6x6x6 cube and the grey ramp) nearest to
// the given one. The first 16 are left out: each terminal has its own.
int nearest_xterm256(Rgb colour);

// The ANSI colour number (0-7, +8 bright) of each attribute colour index:
// the attribute has blue in bit 0 and red in bit 2, ANSI the other way round.
extern const std::uint8_t AnsiColourOfVga[16];

// The colour mode to use: the requested one, or with `automatic` the best
// that COLORTERM, TERM and the terminfo colour count (-1 unknown) promise.
ColourMode choose_colour_mode(ColourMode requested, const char* colorterm, const char* term,
                              int terminfo_colours);

// The terminfo `colors` number of the terminal type, read from its compiled
// terminfo entry; -1 when there is no entry or it has no such number.
int terminfo_colours(const char* term);

// Appends one SGR sequence selecting the colours (indices 0-15) that differ
// from the current ones (-1: not known); nothing when both are current.
void append_colour_sgr(std::string& out, ColourMode mode, int foreground, int background,
                       int current_foreground, int current_background);
