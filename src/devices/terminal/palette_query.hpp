// The exact-colour palette mode: when the colour mode is chosen
// automatically, the terminal is asked for one of its 16 palette entries
// (OSC 4 ; n ; ?); one that answers can have them set, so its 16 palette
// entries are made the VGA colours and frames use the short 16-colour codes
// with exact colours. Every way out puts the terminal's own palette back
// (OSC 104). Until an answer comes, and without one, 24-bit colour stays.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PaletteState {
    not_asked,
    asked,     // waiting for the answer
    honoured,  // the terminal answered: the VGA palette is used
    unknown,   // no answer in time, or never asked: the chosen mode stays
};

struct PaletteQuery {
    PaletteState state;
    std::int64_t asked_ns;  // when the question was sent
};
// Written by: the terminal device.
extern PaletteQuery palette_query;

constexpr std::int64_t PaletteAnswerWaitNs = 200'000'000;  // how long an answer is waited for

// Asks the terminal for palette entry 1.
void ask_palette(std::int64_t now_ns);

// Takes the terminal's answer out of the bytes it sent, if they hold it
// whole; gives how many bytes are left. The answer marks the palette honoured.
std::size_t take_palette_answer(char* bytes, std::size_t length);

// Gives up waiting once the answer is overdue.
void give_up_palette_answer(std::int64_t now_ns);

// Sets the terminal's 16 palette entries to the VGA colours, as the
// 16-colour codes number them (and marks them to be put back on the way out).
void set_vga_palette();

// What puts the terminal's own palette back (OSC 104), for every way out.
extern const char PaletteReset[];
extern const std::size_t PaletteResetLength;
