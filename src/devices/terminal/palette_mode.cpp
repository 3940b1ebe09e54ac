// The palette questions and their answers kept, the VGA palette set in the
// terminal's 16 entries, and the string that sets the terminal's own
// entries back (OSC 4 with each colour read, OSC 104 for the others).
#include "devices/terminal/palette_mode.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "devices/terminal/terminal_write.hpp"
#include "devices/terminal/tty_guard.hpp"
#include "vga/vga_palette.hpp"
#include "vt/colours.hpp"

// Keeps the terminal's answers about its 16 palette entries in one shared record, from which the
// palette is later put back. An answer goes through take_palette_entry, which stores a colour only
// once is_colour_text has passed its bytes, and prepare_palette_restore turns the record into one
// ready string. That step belongs after the answers, since an entry read later does not change a
// string already built. set_vga_palette uses none of the colours read; it only overwrites the
// entries and marks that it did.
TerminalPalette terminal_palette = {};

// clang-format off
const char PaletteQuery[] =
    "\x1b]4;0;?\x1b\\"  "\x1b]4;1;?\x1b\\"  "\x1b]4;2;?\x1b\\"  "\x1b]4;3;?\x1b\\"
    "\x1b]4;4;?\x1b\\"  "\x1b]4;5;?\x1b\\"  "\x1b]4;6;?\x1b\\"  "\x1b]4;7;?\x1b\\"
    "\x1b]4;8;?\x1b\\"  "\x1b]4;9;?\x1b\\"  "\x1b]4;10;?\x1b\\" "\x1b]4;11;?\x1b\\"
    "\x1b]4;12;?\x1b\\" "\x1b]4;13;?\x1b\\" "\x1b]4;14;?\x1b\\" "\x1b]4;15;?\x1b\\";
// clang-format on

static bool hex_digits(std::string_view text, std::size_t most) {
    if (text.empty() || text.size() > most) return false;
    for (const char byte : text) {
        if (!((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F')))
            return false;
    }
    return true;
}

// A colour as terminals answer with it: rgb:h/h/h (1-4 hex digits each) or
// #hex (3, 6, 9 or 12 digits). Nothing else is kept.
static bool is_colour_text(std::string_view colour) {
    if (colour.size() > MostPaletteColourBytes) return false;
    // The digits must split evenly into three components: #ff8000 has 6 and passes, #ff80 has 4
    // and is refused.
    if (colour.starts_with("#")) return hex_digits(colour.substr(1), 12) && (colour.size() - 1) % 3 == 0;
    if (!colour.starts_with("rgb:")) return false;
    std::string_view parts = colour.substr(4);
    for (int part = 0; part < 3; ++part) {
        const std::size_t slash = parts.find('/');
        // A slash has to follow the first two components and none the third, so rgb:ff/80 fails at
        // part 1 and rgb:1/2/3/4 at part 2.
        if ((slash == std::string_view::npos) != (part == 2)) return false;
        if (!hex_digits(parts.substr(0, slash), 4)) return false;
        parts = slash == std::string_view::npos ? std::string_view{} : parts.substr(slash + 1);
    }
    return true;
}

bool take_palette_entry(std::string_view osc_body) {
    if (!osc_body.starts_with("4;")) return false;
    std::string_view rest = osc_body.substr(2);
    bool taken = false;
    // One or more "n;colour" pairs.
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        // One or two characters at most, so the index below stays under 100 and cannot overflow.
        if (semicolon == std::string_view::npos || semicolon == 0 || semicolon > 2) break;
        int index = 0;
        for (const char digit : rest.substr(0, semicolon)) {
            // Pairs stored before the bad one stay stored, and the result still reports them.
            if (digit < '0' || digit > '9') return taken;
            index = index * 10 + (digit - '0');
        }
        rest = rest.substr(semicolon + 1);
        const std::size_t end = rest.find(';');
        const std::string_view colour = rest.substr(0, end);
        // A pair with an index of 16 or more, or with a colour that fails the check, is passed
        // over and the next pair is still read.
        if (index < 16 && is_colour_text(colour)) {
            // Counts distinct entries: a second answer for the same entry replaces its colour but
            // is not counted again.
            if (!terminal_palette.read[index]) ++terminal_palette.entries_read;
            terminal_palette.read[index] = true;
            // is_colour_text has limited the size to MostPaletteColourBytes, which leaves room for
            // the closing zero.
            std::memcpy(terminal_palette.colour[index], colour.data(), colour.size());
            terminal_palette.colour[index][colour.size()] = '\0';
            taken = true;
        }
        if (end == std::string_view::npos) break;
        rest = rest.substr(end + 1);
    }
    return taken;
}

bool palette_answered() { return terminal_palette.entries_read > 0; }

void prepare_palette_restore() {
    std::string out;
    for (int index = 0; index < 16; ++index) {
        if (terminal_palette.read[index]) {
            out += "\x1b]4;" + std::to_string(index) + ";" + terminal_palette.colour[index] + "\x1b\\";
        } else {
            out += "\x1b]104;" + std::to_string(index) + "\x1b\\";
        }
    }
    // The buffer allows 64 bytes an entry; the longest takes 57: 4 to open, 2 of index, a
    // semicolon, 48 of colour and 2 to close. No zero is added, so restore_length alone tells
    // where the string ends.
    std::memcpy(terminal_palette.restore, out.data(), out.size());
    terminal_palette.restore_length = out.size();
}

void set_vga_palette() {
    std::string out;
    for (int vga = 0; vga < 16; ++vga) {
        char entry[40];
        const int length =
            std::snprintf(entry, sizeof entry, "\x1b]4;%d;rgb:%02x/%02x/%02x\x1b\\", AnsiColourOfVga[vga],
                          VgaPalette[vga].red, VgaPalette[vga].green, VgaPalette[vga].blue);
        out.append(entry, static_cast<std::size_t>(length));
    }
    // Marked before the write, so that a way out taken halfway through it already finds the mark.
    tty_guard.palette_set = 1;
    write_to_terminal(tty_guard.tty, out.data(), out.size());
}
