// Console text on the user's terminal: the exit banner and whatever else
// the console prints once the full screen is left. Attribute bit 7 is not
// shown: the terminal's own text does not blink.
#include "vt/console_text.hpp"

#include <cstdint>

#include "settings/host_options.hpp"
#include "vga/cp437.hpp"
#include "vt/colours.hpp"

void append_console_text(std::string& out, ColourMode mode, const char* text, std::size_t length,
                         int attribute, const NarrowGlyphs* narrow) {
    int in_alternate = 0;
    bool enabled = false;
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    bool coloured = false;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte == 0x07 || byte == 0x08 || byte == 0x0A || byte == 0x0D) {
            if (coloured) out += "\x1b[0m";
            coloured = false;
            out += static_cast<char>(byte);
            continue;
        }
        if (!coloured) append_colour_sgr(out, mode, foreground, background, -1, -1);
        coloured = true;
        if (narrow == nullptr) {
            append_glyph(out, byte);
            continue;
        }
        // The set enabled before its first use: leaving the alternate
        // screen may have put back the character sets the show found.
        if (narrow->alternate[byte] && !enabled) {
            out += narrow->enable_alternate;
            enabled = true;
        }
        append_narrow_glyph(out, *narrow, byte, in_alternate);
    }
    if (in_alternate != 0) out += narrow->leave_alternate;
    if (coloured) out += "\x1b[0m";
}
