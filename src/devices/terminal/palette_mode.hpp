// The exact-colour palette mode: when the colour mode is chosen
// automatically, the terminal is asked for its 16 palette entries
// (OSC 4 ; n ; ?) with the other start-up questions. One that answers has
// its entries set to the VGA colours, and frames use the short 16-colour
// codes with exact colours; every way out sets back exactly the entries it
// gave, and resets (OSC 104 ; n) only those it did not.
#pragma once

#include <cstddef>
#include <string_view>

// The longest colour an entry is kept as ("rgb:rrrr/gggg/bbbb" and more).
constexpr std::size_t MostPaletteColourBytes = 48;

struct TerminalPalette {
    bool read[16];                                // the terminal gave entry n
    char colour[16][MostPaletteColourBytes + 1];  // ... as this colour, as it gave it
    int entries_read;
    // What puts the entries back, built once they are read, so that a
    // signal handler only writes it.
    char restore[16 * (MostPaletteColourBytes + 16)];
    std::size_t restore_length;
};
// Written by: the start-up questions (the answers), the terminal device.
extern TerminalPalette terminal_palette;

// The 16 questions, OSC 4 ; n ; ? each.
extern const char PaletteQuery[];

// Takes an OSC string's body if it is a palette entry (4 ; n ; colour);
// gives whether it was one. A colour of other bytes than a colour's is
// not taken, so nothing the terminal sends is ever written back unchecked.
bool take_palette_entry(std::string_view osc_body);

// Whether the terminal answered for its palette: then palette mode is used.
bool palette_answered();

// Builds `restore` from the entries read.
void prepare_palette_restore();

// Sets the terminal's 16 palette entries to the VGA colours, as the
// 16-colour codes number them (and marks them to be put back on the way out).
void set_vga_palette();
