// What the ANSI interpreter's files share: the state of one picture being
// read, by ANSI.SYS's rules or a terminal's, and the parameters of one
// escape sequence as they were written (a ':' joins a sub-parameter to the
// one before it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AnsiState {
    bool terminal = false;         // a terminal's rules, not ANSI.SYS's
    int x = 0, y = 0;              // cursor, 0-based column and row
    int saved_x = 0, saved_y = 0;  // ESC[s, ESC 7
    // A terminal's cursor waits at the last column after drawing there: the
    // next character goes to the next row, a CR or a move does not.
    bool wrap_pending = false;
    std::uint8_t foreground = 7, background = 0;  // attribute colours, 0-15
    bool bold = false, blink = false, reverse = false;
    // The foreground came from a 38 group beyond the 16 (24-bit, or 16-255 of
    // 256): a terminal's bold does not brighten such a colour.
    bool foreground_beyond_16 = false;
    bool bright_background_drawn = false;  // a cell drawn with a bright background (attribute bit 7)
    std::size_t approximated = 0;          // colours beyond the 16 drawn as the nearest of them
    std::size_t skipped_strings = 0;       // OSC, DCS, APC, PM and SOS strings
    unsigned skipped_kinds = 0;            // which of them, a bit each in ControlStrings' order
    // ESC[2J blanks every row at once by starting a new clearing; a row is
    // blanked in the clearing's attribute only when something is drawn on it
    // or the picture is done, so clearing a tall picture again and again
    // costs no more than what is drawn.
    std::uint32_t clearing = 0;               // ESC[2J seen so far
    std::uint8_t clearing_attribute = 0;      // the last ESC[2J's colours
    std::vector<std::uint32_t> row_clearing;  // each row's clearing, as its cells stand
};

struct AnsiParameter {
    int value = 0;     // an empty parameter is 0
    bool sub = false;  // joined to the one before by ':'
};

// ansi_graphics.cpp: SGR (ESC[...m) by the state's rules; count 0 is ESC[m.
void set_graphics(AnsiState& s, const AnsiParameter* parameters, int count);
// The attribute a cell drawn now gets; notes a bright background drawn.
std::uint8_t attribute_of(AnsiState& s);
