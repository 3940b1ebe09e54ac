// How the VGA palette is given to a terminal: exact 24-bit colours,
// the nearest of the 256 xterm colours, or the 16 ANSI colours; the choice
// among them from the environment; and the SGR sequences that select them.
#pragma once

#include <cstdint>
#include <string>
#include "settings/host_options.hpp"
#include "vga/vga_palette.hpp"
#include "vt/terminfo.hpp"

// The xterm colour (16-255: the 6x6x6 cube and the grey ramp) nearest to
// the given one. The first 16 are left out: each terminal has its own.
int nearest_xterm256(Rgb colour);

// The ANSI colour number (0-7, +8 bright) of each attribute colour index:
// the attribute has blue in bit 0 and red in bit 2, ANSI the other way round.
extern const std::uint8_t AnsiColourOfVga[16];

// What the terminal said when asked whether it takes 24-bit colour.
enum class TerminalAnswer {
    none,              // not asked, or no answer within the time allowed
    direct_colour,     // RGB or Tc affirmed, or an SGR 38:2 colour kept as set
    no_direct_colour,  // the SGR setting came back without its 24-bit colour
};

// Everything the colour mode is decided from.
struct ColourFacts {
    const char* term;  // TERM as terminal_type gives it
    TerminfoFacts terminfo;
    const char* colorterm;  // COLORTERM, or nullptr
    TerminalAnswer answer;
};

// The colour mode to use: the requested one, or with `automatic` the best
// the terminal can show, decided in this order:
// - the terminal's own answer, where it gave one;
// - the terminfo entry in force: RGB or Tc, or 2^24 colours, is 24-bit;
// - GNU screen (TERM screen*) passes no 24-bit colour, whatever COLORTERM
//   says: its entry's 256 colours, or 16;
// - an entry of fewer than 256 colours (vt100, linux, xterm, dumb) is
//   believed over COLORTERM: 16;
// - then COLORTERM truecolor or 24bit: 24-bit;
// - then 256 where the entry has them (or the name says 256color), else
//   16. The PC's colours need some colour: a terminal with none at all
//   still gets the 16 ANSI colours, the least any colour terminal takes.
ColourMode decide_colour_mode(ColourMode requested, const ColourFacts& facts);

// The decision from the environment alone (TERM, its terminfo entry,
// COLORTERM), for output with no terminal to ask: the recording, text
// before the full screen.
ColourMode colour_mode_from_environment(ColourMode requested);

// The length of one colour's SGR parameters (what follows CSI, before the
// separator or the final m), foreground or background, in the mode.
int colour_parameters_length(ColourMode mode, int colour, bool background);

// Writes at `sgr` the SGR sequence that append_colour_sgr appends, and
// gives its length; `sgr` has room for LongestColourSgr bytes.
constexpr std::size_t LongestColourSgr = 40;  // CSI 38;2;255;255;255;48;2;255;255;255m
std::size_t colour_sgr(char* sgr, ColourMode mode, int foreground, int background, int current_foreground,
                       int current_background);

// Appends one SGR sequence selecting the colours (indices 0-15) that differ
// from the current ones (-1: not known); nothing when both are current.
void append_colour_sgr(std::string& out, ColourMode mode, int foreground, int background,
                       int current_foreground, int current_background);
