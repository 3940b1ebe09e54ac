// Asking the terminal itself at start-up, within a short time: the
// questions written at once with a DA1 request after them, the answers read
// back through the input decoder until DA1's answer has come. They tell
// whether it takes 24-bit colour, what its 16 palette entries are, and
// its name and version (XTVERSION), which says whether tmux is between.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "devices/terminal/terminal_input.hpp"
#include "pc/key_codes.hpp"
#include "vt/colours.hpp"
#include "vt/renderer.hpp"

// How long a terminal is given to answer; one that does not answer at all,
// or leaves an answer unended, costs no more than this.
constexpr int TerminalAnswerMs = 100;

// Whether the terminal takes 24-bit colour: XTGETTCAP for RGB and Tc, and an
// SGR 38:2 colour set and read back with DECRQSS (then the colours reset).
extern const char DirectColourQuery[];

// XTVERSION (CSI > q): the terminal's name and version, DCS > | text ST.
extern const char VersionQuery[];

// What the answers said.
struct TerminalAnswers {
    bool device_attributes;  // DA1's answer came: all before it is answered
    TerminalAnswer direct_colour;
    std::string version;  // XTVERSION's text ("tmux 3.3a"), empty without an answer
};

// Takes one answer: a DCS string's say on 24-bit colour or XTVERSION's
// text, an OSC 4 palette entry (into terminal_palette), DA1's answer.
void take_answer(TerminalAnswers& answers, const InputEvent& event);

// Writes the query and a DA1 request, then reads into `input` until DA1's
// answer has come or `timeout_ms` has passed. The tty must be in raw
// modes. Keys typed meanwhile are appended to `typed`; a sequence still
// partial is left in `input` for the keys that follow.
void ask_terminal(int tty, std::string_view query, int timeout_ms, TerminalInput& input,
                  TerminalAnswers& answers, std::vector<KeyCode>& typed);

// --colors=auto decided with the terminal's own answer as well, its palette
// asked for too; and, where the terminal type has REP, which glyphs it
// repeats, from its XTVERSION answer (asked in the same question) as well.
// The keys typed meanwhile are appended to `typed`.
ColourMode colour_mode_asking_terminal(int tty, ColourMode requested, TerminalInput& input,
                                       std::vector<KeyCode>& typed, Repeat* repeat);
