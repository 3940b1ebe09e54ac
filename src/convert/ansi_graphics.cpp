// SGR, ESC[...m: the colours and marks of the cells drawn next, by ANSI.SYS's
// rules (bold, blink, reverse, the eight colours) or a terminal's (their
// "off" codes, default colours, 90-97 and 100-107 bright). In both, a 38 or
// 48 group (;5;N, ;2;R;G;B and the ':' forms) is taken whole and drawn as
// the nearest of the 16 VGA colours (nearest_vga_colour.cpp).
#include <utility>

#include "convert/ansi_state.hpp"
#include "convert/convert.hpp"
#include "vga/vga_palette.hpp"

namespace {

// The colour a 38 or 48 group at parameters[n] names, and how many
// parameters after the 38 or 48 the group takes. colour is -1 where the
// group names no colour it can draw (a colour space of its own, a number
// past 255); an exact colour is one of the 16 already.
struct GroupColour {
    int taken = 0;
    bool named = false;
    Rgb rgb{};
    int index = -1;  // 0-15 when the group names one of the 16 itself
};

GroupColour group_colour(const AnsiParameter* parameters, int n, int count) {
    GroupColour group;
    int subs = 0;
    while (n + 1 + subs < count && parameters[n + 1 + subs].sub) ++subs;
    const AnsiParameter* p = parameters + n + 1;
    // 38:5:N, 38:2:R:G:B and 38:2:ID:R:G:B (ITU T.416, with its colour space number).
    const int given = subs > 0 ? subs : count - n - 1;
    if (given >= 2 && p[0].value == 5) {
        group.taken = 2;
        const int index = p[1].value;
        if (index <= 255) {
            group.named = true;
            if (index < 16)
                group.index = ansi_attribute_colour(index);
            else
                group.rgb = xterm_colour(index);
        }
    } else if (given >= 4 && p[0].value == 2) {
        const int first = subs >= 5 ? 2 : 1;
        group.taken = first + 3;
        const int r = p[first].value, g = p[first + 1].value, b = p[first + 2].value;
        if (r <= 255 && g <= 255 && b <= 255) {
            group.named = true;
            group.rgb = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                         static_cast<std::uint8_t>(b)};
        }
    } else {
        // An unknown or cut-short group: the rest of the sequence is its.
        group.taken = count - n - 1;
    }
    if (subs > 0) group.taken = subs;
    return group;
}

// Sets a colour from a 38 or 48 group: the foreground from all 16, the
// background too by a terminal's rules, from the eight dark ones by ANSI.SYS's.
void set_group_colour(AnsiState& s, const GroupColour& group, bool background) {
    if (!group.named) return;
    const int colours = background && !s.terminal ? 8 : 16;
    int colour = group.index;
    if (colour < 0) {
        colour = nearest_vga_colour(group.rgb, colours);
        const Rgb& got = VgaPalette[colour];
        if (got.red != group.rgb.red || got.green != group.rgb.green || got.blue != group.rgb.blue)
            ++s.approximated;
    } else if (colour >= colours) {
        colour &= 7;
        ++s.approximated;
    }
    (background ? s.background : s.foreground) = static_cast<std::uint8_t>(colour);
    if (!background) s.foreground_beyond_16 = group.index < 0;
}

}  // namespace

std::uint8_t attribute_of(AnsiState& s) {
    std::uint8_t fg = s.foreground, bg = s.background;
    // A terminal makes bold's colour bright before it swaps for reverse
    // (not a colour beyond the 16); ANSI.SYS after.
    if (s.terminal && s.bold && !s.foreground_beyond_16) fg |= 0x08;
    if (s.reverse) std::swap(fg, bg);
    if (!s.terminal && s.bold) fg |= 0x08;
    const bool bright_background = s.terminal && (bg & 0x08) != 0;
    if (bright_background) s.bright_background_drawn = true;
    return static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4) |
                                     (s.blink || bright_background ? 0x80 : 0));
}

void set_graphics(AnsiState& s, const AnsiParameter* parameters, int count) {
    static const AnsiParameter reset{};
    if (count == 0) {
        parameters = &reset;  // ESC[m is ESC[0m
        count = 1;
    }
    for (int n = 0; n < count; ++n) {
        if (parameters[n].sub) continue;  // 4:3 and the like: a kind of underline, drawn as nothing
        const int v = parameters[n].value;
        if (v == 38 || v == 48) {
            const GroupColour group = group_colour(parameters, n, count);
            set_group_colour(s, group, v == 48);
            n += group.taken;
        } else if (v == 0) {
            s.foreground_beyond_16 = false;
            s.foreground = 7;
            s.background = 0;
            s.bold = s.blink = s.reverse = false;
        } else if (v == 1) {
            s.bold = true;
        } else if (v == 5 || (s.terminal && v == 6)) {
            s.blink = true;
        } else if (v == 7) {
            s.reverse = true;
        } else if (v >= 30 && v <= 37) {
            s.foreground_beyond_16 = false;
            s.foreground = static_cast<std::uint8_t>(ansi_attribute_colour(v - 30));
        } else if (v >= 40 && v <= 47) {
            s.background = static_cast<std::uint8_t>(ansi_attribute_colour(v - 40));
        } else if (!s.terminal) {
            // ANSI.SYS draws nothing for the rest (underline, concealed, other terminals' codes).
        } else if (v == 22) {
            s.bold = false;  // neither bold nor faint
        } else if (v == 25) {
            s.blink = false;
        } else if (v == 27) {
            s.reverse = false;
        } else if (v == 39) {
            s.foreground_beyond_16 = false;
            s.foreground = 7;
        } else if (v == 49) {
            s.background = 0;
        } else if (v >= 90 && v <= 97) {
            s.foreground_beyond_16 = false;
            s.foreground = static_cast<std::uint8_t>(ansi_attribute_colour(v - 90 + 8));
        } else if (v >= 100 && v <= 107) {
            s.background = static_cast<std::uint8_t>(ansi_attribute_colour(v - 100 + 8));
        }
        // 2, 3, 4, 8, 9 and their ends 23, 24, 28, 29 (faint, italic, underline,
        // concealed, crossed out) have no form in a text-mode cell.
    }
}
