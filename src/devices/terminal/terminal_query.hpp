// Asking the terminal itself, within a short time: a query written, the
// replies read back. Used to learn whether it takes 24-bit colour; any
// other question (a palette query) can share ask_terminal.
#pragma once

#include <string>
#include <string_view>

#include "vt/colours.hpp"

// How long a terminal is given to answer; one that does not answer at all
// costs no more than this.
constexpr int TerminalAnswerMs = 100;

// Writes the query and after it a primary device attributes request (DA1),
// which every terminal answers, then reads until that answer has come (the
// terminal has answered all before it) or `timeout_ms` has passed. The tty
// must be in raw modes. `replies` gets every byte read.
void ask_terminal(int tty, std::string_view query, int timeout_ms, std::string& replies);

// Whether the terminal takes 24-bit colour: XTGETTCAP for RGB and Tc, and an
// SGR 38:2 colour set and read back with DECRQSS (then the colours reset).
extern const char DirectColourQuery[];
// What the replies to DirectColourQuery say.
TerminalAnswer direct_colour_answer(std::string_view replies);

// The replies' bytes that are not answers (DCS strings, the DA1 answer):
// keys typed while the terminal was asked, to be decoded as keys.
std::string bytes_besides_answers(std::string_view replies);

// --colors=auto decided with the terminal's own answer as well; the keys
// typed meanwhile are appended to `typed_ahead`.
ColourMode colour_mode_asking_terminal(int tty, ColourMode requested, std::string& typed_ahead);
