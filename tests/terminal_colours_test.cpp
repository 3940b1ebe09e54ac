// The colour side of the terminal device: the nearest xterm colours of the
// VGA palette, the mode chosen from the environment, the colour count read
// from compiled terminfo entries, and the SGR sequences written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/terminal/terminal_query.hpp"
#include "settings/host_options.hpp"
#include "test_support.hpp"
#include "vt/colours.hpp"

TEST(TerminalColours, NearestXtermColoursOfThePalette) {
    // VGA levels 00, 55, AA, FF lie nearest the cube's 00, 5F, AF, FF; the
    // two greys nearest the grey ramp's 88 and 168.
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(nearest_xterm256(VgaPalette[colour]), expected[colour]) << "colour " << colour;
    }
    // Greys between the cube's levels go to the grey ramp.
    EXPECT_EQ(nearest_xterm256({0x80, 0x80, 0x80}), 244);
}

TEST(TerminalColours, ModeFromWhatTheTerminalCanDo) {
    using enum ColourMode;
    using enum TerminalAnswer;
    constexpr TerminfoFacts NoEntry = {false, -1, false};
    constexpr TerminfoFacts NoColours = {true, -1, false};  // vt100, dumb
    constexpr TerminfoFacts Eight = {true, 8, false};       // xterm, linux, screen
    constexpr TerminfoFacts Many = {true, 256, false};      // xterm-256color, screen-256color
    constexpr TerminfoFacts Rgb = {true, 16777216, true};   // xterm-direct
    constexpr TerminfoFacts Tc = {true, 256, true};         // xterm-kitty
    struct Case {
        ColourMode requested;
        const char* term;
        TerminfoFacts terminfo;
        const char* colorterm;
        TerminalAnswer answer;
        ColourMode chosen;
    };
    const Case cases[] = {
        // The entry of a 256-colour terminal is silent on 24-bit: COLORTERM decides.
        {automatic, "xterm-256color", Many, "truecolor", none, truecolor},
        {automatic, "xterm-256color", Many, "24bit", none, truecolor},
        {automatic, "xterm-256color", Many, nullptr, none, xterm256},
        {automatic, "xterm-256color", Many, "yes", none, xterm256},
        {automatic, "tmux-256color", Many, "truecolor", none, truecolor},
        // RGB or Tc in the entry, or 2^24 colours.
        {automatic, "xterm-direct", Rgb, nullptr, none, truecolor},
        {automatic, "xterm-kitty", Tc, nullptr, none, truecolor},
        {automatic, "xterm-direct", NoEntry, nullptr, none, truecolor},
        // GNU screen passes no 24-bit colour: COLORTERM from outside is not believed.
        {automatic, "screen", Eight, "truecolor", none, ansi16},
        {automatic, "screen-256color", Many, "truecolor", none, xterm256},
        {automatic, "screen.xterm-256color", Many, "truecolor", none, xterm256},
        {automatic, "screen-256color", NoEntry, "truecolor", none, xterm256},
        {automatic, "screen.xterm-direct", Rgb, nullptr, none, truecolor},  // told so by its entry
        // Entries of fewer colours, or none, are believed over COLORTERM.
        {automatic, "vt100", NoColours, "truecolor", none, ansi16},
        {automatic, "linux", Eight, "truecolor", none, ansi16},
        {automatic, "dumb", NoColours, "truecolor", none, ansi16},
        {automatic, "xterm", Eight, "truecolor", none, ansi16},
        // An unknown type: COLORTERM, else its name, else 16.
        {automatic, "no-such-terminal", NoEntry, "truecolor", none, truecolor},
        {automatic, "no-such-terminal", NoEntry, nullptr, none, ansi16},
        {automatic, "odd-256color", NoEntry, nullptr, none, xterm256},
        // The terminal's own answer goes first.
        {automatic, "xterm-256color", Many, nullptr, direct_colour, truecolor},
        {automatic, "screen", Eight, nullptr, direct_colour, truecolor},
        {automatic, "xterm-256color", Many, "truecolor", no_direct_colour, xterm256},
        {automatic, "no-such-terminal", NoEntry, "truecolor", no_direct_colour, ansi16},
        // --colors= decides whatever the terminal says.
        {ansi16, "xterm-direct", Rgb, "truecolor", direct_colour, ansi16},
        {truecolor, "linux", Eight, nullptr, no_direct_colour, truecolor},
        {xterm256, "dumb", NoColours, nullptr, none, xterm256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decide_colour_mode(c.requested, {c.term, c.terminfo, c.colorterm, c.answer}), c.chosen)
            << c.term << " colours " << c.terminfo.colours
            << " COLORTERM=" << (c.colorterm ? c.colorterm : "(unset)") << " answer "
            << static_cast<int>(c.answer);
    }
}

TEST(TerminalColours, DirectColourFromTheSystemsTerminfo) {
    struct Case {
        const char* term;
        TerminfoFacts facts;
    };
    const Case cases[] = {
        {"xterm-direct", {true, 16777216, true}},  // RGB
        {"xterm-kitty", {true, 256, true}},        // Tc
        {"xterm-256color", {true, 256, false}},
        {"screen", {true, 8, false}},
        {"vt100", {true, -1, false}},
        {"no-such-terminal-type", {false, -1, false}},
    };
    for (const Case& c : cases) {
        const TerminfoFacts facts = terminfo_facts(c.term);
        EXPECT_EQ(facts.found, c.facts.found) << c.term;
        EXPECT_EQ(facts.colours, c.facts.colours) << c.term;
        EXPECT_EQ(facts.direct_colour, c.facts.direct_colour) << c.term;
    }
}

// A compiled terminfo entry with the given `colors` number (or none).
static std::string terminfo_entry(int magic, int colours, bool with_numbers) {
    const std::string names = "test|a test terminal";
    std::string entry;
    auto word = [&](int value) {
        entry += static_cast<char>(value & 0xFF);
        entry += static_cast<char>((value >> 8) & 0xFF);
    };
    const int number_width = magic == 01036 ? 4 : 2;
    const int boolean_count = 3;  // makes the numbers start on an odd offset, to be padded
    word(magic);
    word(static_cast<int>(names.size() + 1));
    word(boolean_count);
    word(with_numbers ? 15 : 0);
    word(0);
    word(0);
    entry += names;
    entry += '\0';
    entry += std::string(boolean_count, '\1');
    if (entry.size() % 2) entry += '\0';
    for (int number = 0; with_numbers && number < 15; ++number) {
        const int value = number == 13 ? colours : -1;
        word(value);
        if (number_width == 4) word(value < 0 ? 0xFFFF : value >> 16);
    }
    return entry;
}

TEST(TerminalColours, ColourCountFromCompiledTerminfo) {
    TempDir directory;
    struct Case {
        const char* name;
        std::string entry;
        int colours;
    };
    const std::vector<Case> cases = {
        {"eight", terminfo_entry(0432, 8, true), 8},
        {"many", terminfo_entry(0432, 256, true), 256},
        {"wide", terminfo_entry(01036, 16777216, true), 16777216},
        {"absent", terminfo_entry(0432, -1, true), -1},
        {"short", terminfo_entry(0432, 8, false), -1},
        {"garbage", "not a terminfo entry", -1},
    };
    for (const Case& c : cases) {
        const std::string letter(1, c.name[0]);
        std::filesystem::create_directories(directory.path + "/" + letter);
        directory.write(letter + "/" + c.name, c.entry);
    }
    const char* saved = std::getenv("TERMINFO");
    const std::string saved_value = saved ? saved : "";
    setenv("TERMINFO", directory.path.c_str(), 1);
    for (const Case& c : cases) EXPECT_EQ(terminfo_colours(c.name), c.colours) << c.name;
    EXPECT_EQ(terminfo_colours("../etc/passwd"), -1);
    EXPECT_EQ(terminfo_colours(""), -1);
    if (saved)
        setenv("TERMINFO", saved_value.c_str(), 1);
    else
        unsetenv("TERMINFO");
    // The system's own entries, as installed here; found after the
    // directories TERMINFO_DIRS names too, as ncurses finds them.
    EXPECT_EQ(terminfo_colours("xterm-256color"), 256);
    EXPECT_EQ(terminfo_colours("no-such-terminal-type"), -1);
    const char* saved_dirs = std::getenv("TERMINFO_DIRS");
    const std::string saved_dirs_value = saved_dirs ? saved_dirs : "";
    setenv("TERMINFO_DIRS", directory.path.c_str(), 1);
    EXPECT_EQ(terminfo_colours("eight"), 8);
    EXPECT_EQ(terminfo_colours("xterm-256color"), 256);
    EXPECT_EQ(terminfo_colours("no-such-terminal-type"), -1);
    if (saved_dirs)
        setenv("TERMINFO_DIRS", saved_dirs_value.c_str(), 1);
    else
        unsetenv("TERMINFO_DIRS");
    // ~/.terminfo, and an entry under its first letter's hex code (as
    // macOS's and some builds' directories have them).
    TempDir home;
    std::filesystem::create_directories(home.path + "/.terminfo/68");
    home.write(".terminfo/68/home-hex", terminfo_entry(0432, 88, true));
    const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.path.c_str(), 1);
    EXPECT_EQ(terminfo_colours("home-hex"), 88);
    EXPECT_EQ(terminfo_colours(".terminfo"), -1) << "a name starting with a dot is never looked up";
    setenv("HOME", saved_home.c_str(), 1);
}

TEST(TerminalColours, SgrOnlyForWhatChanges) {
    struct Case {
        ColourMode mode;
        int foreground, background, current_foreground, current_background;
        std::string sgr;
    };
    const Case cases[] = {
        {ColourMode::truecolor, 14, 1, -1, -1, "\x1b[38;2;255;255;85;48;2;0;0;170m"},
        {ColourMode::truecolor, 14, 1, 14, -1, "\x1b[48;2;0;0;170m"},
        {ColourMode::truecolor, 14, 1, 14, 1, ""},
        {ColourMode::xterm256, 6, 8, -1, -1, "\x1b[38;5;130;48;5;240m"},
        {ColourMode::ansi16, 1, 4, -1, -1, "\x1b[34;41m"},    // blue on red: ANSI numbers swap red and blue
        {ColourMode::ansi16, 14, 9, -1, -1, "\x1b[93;104m"},  // bright: 90-97 and 100-107
        {ColourMode::ansi16, 7, 0, 3, 0, "\x1b[37m"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_colour_sgr(out, c.mode, c.foreground, c.background, c.current_foreground,
                          c.current_background);
        EXPECT_EQ(out, c.sgr) << c.foreground << " on " << c.background;
    }
}

TEST(TerminalColours, EverySixteenColourModeColourHasItsAnsiNumber) {
    // The VGA colour, then the SGR numbers written out here rather than
    // taken from the code's own table: ANSI orders red, green, blue the
    // other way round, and the bright eight are 90-97 and 100-107.
    struct Case {
        int vga;
        int foreground_sgr, background_sgr;
    };
    constexpr Case cases[] = {
        {0, 30, 40},    // black
        {1, 34, 44},    // blue
        {2, 32, 42},    // green
        {3, 36, 46},    // cyan
        {4, 31, 41},    // red
        {5, 35, 45},    // magenta
        {6, 33, 43},    // brown
        {7, 37, 47},    // light grey
        {8, 90, 100},   // dark grey
        {9, 94, 104},   // light blue
        {10, 92, 102},  // light green
        {11, 96, 106},  // light cyan
        {12, 91, 101},  // light red
        {13, 95, 105},  // light magenta
        {14, 93, 103},  // yellow
        {15, 97, 107},  // white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vga);
        std::string foreground, background;
        append_colour_sgr(foreground, ColourMode::ansi16, c.vga, 0, -1, 0);
        append_colour_sgr(background, ColourMode::ansi16, 0, c.vga, 0, -1);
        EXPECT_EQ(foreground, "\x1b[" + std::to_string(c.foreground_sgr) + "m");
        EXPECT_EQ(background, "\x1b[" + std::to_string(c.background_sgr) + "m");
    }
}
