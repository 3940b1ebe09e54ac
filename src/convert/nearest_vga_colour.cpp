// The VGA colour nearest to a 24-bit colour, and the 256 colours of xterm's
// table as VGA colours: what 38;5;N and 38;2;R;G;B in today's art are drawn
// as. Nearest is the smallest CIE 1976 colour difference (ΔE*ab, the
// distance in CIELAB under D65), so a dark olive goes to brown and a pale
// pink to light red, as the eye pairs them, rather than by raw RGB sums.
#include <array>
#include <cmath>

#include "convert/convert.hpp"
#include "vga/vga_palette.hpp"

namespace {

struct Lab {
    double l, a, b;
};

double linear(std::uint8_t level) {
    const double v = level / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double lab_f(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }

Lab lab_of(Rgb c) {
    const double r = linear(c.red), g = linear(c.green), b = linear(c.blue);
    // sRGB to XYZ, each over D65's white.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const double fx = lab_f(x), fy = lab_f(y), fz = lab_f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// xterm's colour cube levels for 16-231.
constexpr std::uint8_t CubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

// SGR colour order (red 1, green 2, blue 4) to attribute colour order (blue 1, green 2, red 4).
constexpr std::uint8_t AnsiToAttribute[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int nearest_vga_colour(Rgb colour, int colours) {
    static const std::array<Lab, 16> palette = [] {
        std::array<Lab, 16> labs{};
        for (int n = 0; n < 16; ++n) labs[n] = lab_of(VgaPalette[n]);
        return labs;
    }();
    for (int n = 0; n < colours; ++n)
        if (VgaPalette[n].red == colour.red && VgaPalette[n].green == colour.green &&
            VgaPalette[n].blue == colour.blue)
            return n;
    const Lab lab = lab_of(colour);
    int best = 0;
    double best_distance = 1e30;
    for (int n = 0; n < colours; ++n) {
        const double dl = lab.l - palette[n].l, da = lab.a - palette[n].a, db = lab.b - palette[n].b;
        const double distance = dl * dl + da * da + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = n;
        }
    }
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
