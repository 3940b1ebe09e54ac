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

// Whether the terminal draws images, and its size in pixels: kitty's
// graphics query (a 1 x 1 image it is asked to check, not keep), the sixel
// graphics' largest size (XTSMGRAPHICS), the text area's and a cell's size
// in pixels (CSI 14 t, CSI 16 t). DA1's answer says whether it has sixel.
extern const char PixelQuery[];

// What the answers said of pixels; 0 where a size was not given.
struct PixelAnswers {
    bool kitty_graphics;  // the graphics query was answered OK
    bool sixel;           // DA1's answer has 4
    int area_width, area_height;
    int cell_width, cell_height;
    int sixel_width, sixel_height;
};

// XTVERSION (CSI > q): the terminal's name and version, DCS > | text ST.
extern const char VersionQuery[];

// What the answers said.
struct TerminalAnswers {
    bool device_attributes;  // DA1's answer came: all before it is answered
    TerminalAnswer direct_colour;
    std::string version;  // XTVERSION's text ("tmux 3.3a"), empty without an answer
    PixelAnswers pixels{};
};

// Takes one answer: a DCS string's say on 24-bit colour or XTVERSION's
// text, an OSC 4 palette entry (into terminal_palette), DA1's answer, the
// pixel answers.
void take_answer(TerminalAnswers& answers, const InputEvent& event);

// Writes the query and a DA1 request, then reads into `input` until DA1's
// answer has come or `timeout_ms` has passed. The tty must be in raw
// modes. Keys typed meanwhile are appended to `typed`; a sequence still
// partial is left in `input` for the keys that follow.
void ask_terminal(int tty, std::string_view query, int timeout_ms, TerminalInput& input,
                  TerminalAnswers& answers, std::vector<KeyCode>& typed);

// The start-up questions, asked once: with --colors=auto the 24-bit colour
// and palette questions (the colour mode decided with the terminal's own
// answer as well); where the terminal type has REP, XTVERSION (which glyphs
// it repeats, into `*repeat`); with `ask_pixels` the pixel questions (their
// answers into `*pixels`). The keys typed meanwhile are appended to `typed`.
ColourMode colour_mode_asking_terminal(int tty, ColourMode requested, bool ask_pixels, TerminalInput& input,
                                       std::vector<KeyCode>& typed, Repeat* repeat, PixelAnswers* pixels);

// Whether --pixels=auto is text without asking: inside tmux or GNU screen
// (TMUX set, or TERM screen* or tmux*), on the Linux console and a dumb
// terminal. `term` as terminal_type gives it.
bool draws_no_images(const char* term, const char* tmux);

// --pixels decided from the answers: kitty or sixel where the answer is
// clear and the terminal's size in pixels is known, else off; a way given
// on the command line stays.
PixelMode decide_pixels(PixelMode requested, const PixelAnswers& answers, bool pixel_size_known);
