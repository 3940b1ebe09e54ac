// The VGA colour nearest to a 24-bit colour, and the 256 colours of xterm's
// table as VGA colours: what 38;5;N and 38;2;R;G;B in today's art are drawn
// as. Nearest is the smallest squared distance in RGB weighted as the eye
// weighs it (redmean), so that a colour goes to the VGA colour it looks
// most like rather than to the one with the smallest raw sum.

#include "convert/convert.hpp"
#include "vga/vga_palette.hpp"

namespace {

// The squared distance of two colours as the eye weighs them, in integers:
// the "redmean" weighting (red counts more among reds, blue among blues,
// green always most), a close and cheap stand-in for CIE's colour difference
// that needs no floating point (and so no maths library in the show).
int distance(Rgb a, Rgb b) {
    const int mean_red = (a.red + b.red) / 2;
    const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return ((512 + mean_red) * dr * dr >> 8) + 4 * dg * dg + ((767 - mean_red) * db * db >> 8);
}

// xterm's colour cube levels for 16-231.
constexpr std::uint8_t CubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

// SGR colour order (red 1, green 2, blue 4) to attribute colour order (blue 1, green 2, red 4).
constexpr std::uint8_t AnsiToAttribute[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int nearest_vga_colour(Rgb colour, int colours) {
    int best = 0;
    for (int n = 1; n < colours; ++n)
        if (distance(colour, VgaPalette[n]) < distance(colour, VgaPalette[best])) best = n;
    return best;
}

Rgb xterm_colour(int index) {
    if (index < 16) return VgaPalette[ansi_attribute_colour(index)];
    if (index < 232) {
        const int cube = index - 16;
        return {CubeLevels[cube / 36], CubeLevels[cube / 6 % 6], CubeLevels[cube % 6]};
    }
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
}

int ansi_attribute_colour(int index) { return AnsiToAttribute[index & 7] | (index & 8); }
