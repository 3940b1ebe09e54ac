// The VGA palette's nearest xterm and ANSI colours and the SGR sequences
// (the colour mode is decided in colour_decision.cpp). The renderer decides when colours change;
// this file only says how a change is written.
#include "vt/colours.hpp"
#include "settings/host_options.hpp"

#include <charconv>
#include <cstring>

const std::uint8_t AnsiColourOfVga[16] = {
    0,   // black
    4,   // blue
    2,   // green
    6,   // cyan
    1,   // red
    5,   // magenta
    3,   // brown (ANSI yellow)
    7,   // light grey (ANSI white)
    8,   // dark grey (bright black)
    12,  // light blue
    10,  // light green
    14,  // light cyan
    9,   // light red
    13,  // light magenta
    11,  // yellow
    15,  // white
};

// The six levels of each axis of the xterm colour cube.
constexpr int CubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

static Rgb xterm256_colour(int index) {
    if (index >= 232) {
        const auto grey = static_cast<std::uint8_t>(8 + (index - 232) * 10);
        return {grey, grey, grey};
    }
    const int cube = index - 16;
    return {static_cast<std::uint8_t>(CubeLevels[cube / 36]),
            static_cast<std::uint8_t>(CubeLevels[cube / 6 % 6]),
            static_cast<std::uint8_t>(CubeLevels[cube % 6])};
}

static int distance(Rgb a, Rgb b) {
    const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

static int search_nearest_xterm256(Rgb colour) {
    int best = 16;
    for (int index = 17; index < 256; ++index) {
        if (distance(xterm256_colour(index), colour) < distance(xterm256_colour(best), colour)) best = index;
    }
    return best;
}

int nearest_xterm256(Rgb colour) {
    // The palette's own colours are asked for all the time; they are found once.
    static const auto palette_nearest = [] {
        struct {
            int of[16];
        } nearest{};
        for (int index = 0; index < 16; ++index)
            nearest.of[index] = search_nearest_xterm256(VgaPalette[index]);
        return nearest;
    }();
    for (int index = 0; index < 16; ++index) {
        const Rgb known = VgaPalette[index];
        if (known.red == colour.red && known.green == colour.green && known.blue == colour.blue) {
            return palette_nearest.of[index];
        }
    }
    return search_nearest_xterm256(colour);
}

// In decimal, without printf (whose code the show would otherwise keep mapped).
static void append_number(std::string& out, int number) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// One colour's SGR parameters, foreground (30...) or background (40...).
static void append_colour_parameters(std::string& out, ColourMode mode, int colour, bool background) {
    switch (mode) {
    case ColourMode::truecolor: {
        const Rgb rgb = VgaPalette[colour];
        out += background ? "48;2;" : "38;2;";
        append_number(out, rgb.red);
        out += ';';
        append_number(out, rgb.green);
        out += ';';
        append_number(out, rgb.blue);
        break;
    }
    case ColourMode::xterm256:
        out += background ? "48;5;" : "38;5;";
        append_number(out, nearest_xterm256(VgaPalette[colour]));
        break;
    case ColourMode::automatic:
    case ColourMode::ansi16: {
        const int ansi = AnsiColourOfVga[colour];
        append_number(out, (ansi < 8 ? 30 : 90 - 8) + ansi + (background ? 10 : 0));
        break;
    }
    }
}

// The parameters as characters, at most "48;2;255;255;255".
struct ColourParameters {
    char text[20];
    std::size_t length;
};

// Every colour's parameters in a mode, made the first time the mode is
// used: a frame changes colours at almost every cell of a busy picture.
static const ColourParameters& colour_parameters(ColourMode mode, int colour, bool background) {
    constexpr int Modes = static_cast<int>(ColourMode::ansi16) + 1;
    static ColourParameters made[Modes][2][16];
    static bool mode_made[Modes];
    const int index = static_cast<int>(mode);
    if (!mode_made[index]) {
        for (int side = 0; side < 2; ++side) {
            for (int each = 0; each < 16; ++each) {
                std::string text;
                append_colour_parameters(text, mode, each, side == 1);
                ColourParameters& parameters = made[index][side][each];
                parameters.length = text.copy(parameters.text, sizeof parameters.text);
            }
        }
        mode_made[index] = true;
    }
    return made[index][background ? 1 : 0][colour];
}

int colour_parameters_length(ColourMode mode, int colour, bool background) {
    return static_cast<int>(colour_parameters(mode, colour, background).length);
}

std::size_t colour_sgr(char* sgr, ColourMode mode, int foreground, int background, int current_foreground,
                       int current_background) {
    const bool new_foreground = foreground != current_foreground;
    const bool new_background = background != current_background;
    if (!new_foreground && !new_background) return 0;
    std::size_t length = 0;
    sgr[length++] = '\x1b';
    sgr[length++] = '[';
    const auto add = [&](int colour, bool as_background) {
        const ColourParameters& parameters = colour_parameters(mode, colour, as_background);
        std::memcpy(sgr + length, parameters.text, parameters.length);
        length += parameters.length;
    };
    if (new_foreground) add(foreground, false);
    if (new_foreground && new_background) sgr[length++] = ';';
    if (new_background) add(background, true);
    sgr[length++] = 'm';
    return length;
}

void append_colour_sgr(std::string& out, ColourMode mode, int foreground, int background,
                       int current_foreground, int current_background) {
    char sgr[LongestColourSgr];
    out.append(sgr, colour_sgr(sgr, mode, foreground, background, current_foreground, current_background));
}
