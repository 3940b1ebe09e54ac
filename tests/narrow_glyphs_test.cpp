// A terminal whose locale is not UTF-8: the locale's character set read
// from the environment, the glyphs each terminal type's line-drawing set
// draws, the console text in them, and the one line that says what could
// not be drawn exactly. (Every effect's frames replayed so are the renderer's tests.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "settings/host_options.hpp"
#include "vt/console_text.hpp"
#include "vt/narrow_glyphs.hpp"

namespace {

// Sets LC_ALL for one test and puts back what was there.
class LocaleGuard {
public:
    explicit LocaleGuard(const char* locale) {
        const char* before = std::getenv("LC_ALL");
        had_ = before != nullptr;
        if (had_) before_ = before;
        setenv("LC_ALL", locale, 1);
    }
    ~LocaleGuard() {
        if (had_)
            setenv("LC_ALL", before_.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    bool had_ = false;
    std::string before_;
};

}  // namespace

TEST(NarrowGlyphs, TheLocalesCharacterSetDecides) {
    struct Case {
        const char* locale;
        bool utf8;
        const char* codeset;
    };
    const Case cases[] = {
        {"C.UTF-8", true, "UTF-8"},
        {"C", false, "ANSI_X3.4-1968"},
        {"POSIX", false, "ANSI_X3.4-1968"},
        {"no_SUCH.locale", false, "ANSI_X3.4-1968"},  // not installed: the C locale's
        {"xx_NOWHERE.UTF-8", true, "UTF-8"},          // not installed, but its name says UTF-8
        {"xx_NOWHERE.utf8", true, "UTF-8"},
    };
    for (const Case& c : cases) {
        LocaleGuard guard(c.locale);
        std::string codeset;
        EXPECT_EQ(locale_is_utf8(codeset), c.utf8) << c.locale;
        EXPECT_EQ(codeset, c.codeset) << c.locale;
    }
}

TEST(NarrowGlyphs, EachTerminalTypesLineDrawingSet) {
    struct Case {
        const char* term;
        std::uint8_t glyph;
        const char* sent;  // from outside the set, and back out of it
        bool exact;
    };
    const Case cases[] = {
        // xterm: ESC ( 0 and ESC ( B.
        {"xterm-256color", 0xC4, "\x1b(0q\x1b(B", true},   // ─
        {"xterm-256color", 0xDA, "\x1b(0l\x1b(B", true},   // ┌
        {"xterm-256color", 0xCD, "\x1b(0q\x1b(B", false},  // ═ as ─
        {"xterm-256color", 0xB1, "\x1b(0a\x1b(B", true},   // ▒
        {"xterm-256color", 0xDF, "\x1b(0a\x1b(B", false},  // ▀ as the checkerboard
        {"xterm-256color", 0xF8, "\x1b(0f\x1b(B", true},   // °
        {"xterm-256color", 0x82, "e", false},              // é
        {"xterm-256color", 'A', "A", true},
        // tmux and GNU screen: SO and SI.
        {"tmux-256color", 0xC4, "\x0eq\x0f", true},
        {"screen", 0xBA, "\x0ex\x0f", false},  // ║ as │
        // rxvt: its acsc maps the VT100 names to its own bytes.
        {"rxvt-unicode-256color", 0xC4, "\x1b(0q\x1b(B", true},
        // No line-drawing set: ASCII.
        {"dumb", 0xC4, "-", false},
        {"dumb", 0xB3, "|", false},
        {"dumb", 0xC9, "+", false},
        {"dumb", 0xB1, "#", false},
        {"no-such-terminal", 0xDA, "+", false},
    };
    for (const Case& c : cases) {
        NarrowGlyphs glyphs;
        narrow_glyphs_for(c.term, "ANSI_X3.4-1968", glyphs);
        std::string out;
        int in_alternate = 0;
        append_narrow_glyph(out, glyphs, c.glyph, in_alternate);
        if (in_alternate != 0) out += glyphs.leave_alternate;
        EXPECT_EQ(out, c.sent) << c.term << " " << int{c.glyph};
        EXPECT_EQ(glyphs.exact[c.glyph], c.exact) << c.term << " " << int{c.glyph};
    }
}

// A Latin-1 terminal draws the glyphs Latin-1 has as themselves, one byte
// each, and never a byte from 80h to 9Fh (C1 controls to a terminal).
TEST(NarrowGlyphs, TheLocalesOwnCharacterSetDrawsWhatItHas) {
    struct Case {
        const char* codeset;
        std::uint8_t glyph;
        const char* sent;
        bool exact;
    };
    const Case cases[] = {
        {"ISO-8859-1", 0x82, "\xE9", true},           // é
        {"ISO-8859-1", 0x81, "\xFC", true},           // ü
        {"ISO-8859-1", 0xF8, "\xB0", true},           // ° itself, not the line-drawing set's
        {"ISO-8859-1", 0xC4, "\x1b(0q\x1b(B", true},  // ─ still the set's
        {"ISO-8859-1", 0xB1, "\x1b(0a\x1b(B", true},  // ▒
        {"ISO-8859-1", 0xE0, "a", false},             // α: not in Latin-1
        {"ISO-8859-15", 0xAA, "\xAC", true},          // ¬
        {"ISO-8859-15", 0xAC, "4", false},            // ¼: Latin-1 has it, Latin-9 not
        {"ISO-8859-15", 0x9C, "\xA3", true},          // £
        {"KOI8-R", 0xC4, "\x1b(0q\x1b(B", true},      // KOI8-R's ─ is 80h: a C1 control, never sent
        {"ANSI_X3.4-1968", 0x82, "e", false},
        {"no such character set", 0x82, "e", false},
    };
    for (const Case& c : cases) {
        NarrowGlyphs glyphs;
        narrow_glyphs_for("xterm-256color", c.codeset, glyphs);
        std::string out;
        int in_alternate = 0;
        append_narrow_glyph(out, glyphs, c.glyph, in_alternate);
        if (in_alternate != 0) out += glyphs.leave_alternate;
        EXPECT_EQ(out, c.sent) << c.codeset << " " << int{c.glyph};
        EXPECT_EQ(glyphs.exact[c.glyph], c.exact) << c.codeset << " " << int{c.glyph};
        for (int glyph = 0; glyph < 256; ++glyph) {
            const auto byte = static_cast<unsigned char>(glyphs.byte[glyph]);
            EXPECT_FALSE(byte >= 0x80 && byte < 0xA0) << c.codeset << " " << glyph;
        }
    }
    std::memset(NarrowGlyphsInexact, 0, sizeof NarrowGlyphsInexact);
}

// The banner's box and text, in one line: no byte of UTF-8, one entry into
// the line-drawing set for a run of lines, and out of it at the end.
TEST(NarrowGlyphs, ConsoleTextGoesInTheLineDrawingSet) {
    NarrowGlyphs glyphs;
    narrow_glyphs_for("xterm-256color", "ANSI_X3.4-1968", glyphs);
    const char text[] = "\xC9\xCD\xCD\xBB K\x82y";  // ╔══╗ Kéy
    std::string out;
    append_console_text(out, ColourMode::ansi16, text, std::strlen(text), 0x07, &glyphs);
    EXPECT_NE(out.find("\x1b(0lqqk\x1b(B Key"), std::string::npos) << out;
    for (const char byte : out) EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
    // tmux's set is G1, shifted in and out: enabled (enacs) before its first use.
    narrow_glyphs_for("tmux-256color", "ANSI_X3.4-1968", glyphs);
    out.clear();
    append_console_text(out, ColourMode::ansi16, text, std::strlen(text), 0x07, &glyphs);
    EXPECT_NE(out.find("\x1b(B\x1b)0\x0elqqk\x0f Key"), std::string::npos) << out;
}

TEST(NarrowGlyphs, WhatCouldNotBeDrawnIsSaidOnce) {
    std::memset(NarrowGlyphsInexact, 0, sizeof NarrowGlyphsInexact);
    NarrowGlyphs glyphs;
    narrow_glyphs_for("xterm-256color", "ANSI_X3.4-1968", glyphs);
    std::string out;
    int in_alternate = 0;
    // Exact glyphs alone: nothing to say.
    for (const std::uint8_t glyph : std::initializer_list<std::uint8_t>{'A', 0xC4, 0xB3, 0xFF})
        append_narrow_glyph(out, glyphs, glyph, in_alternate);
    EXPECT_EQ(narrow_glyphs_report(glyphs), "");
    // ═ twice and é: two glyphs, each named once by its code.
    for (const std::uint8_t glyph : std::initializer_list<std::uint8_t>{0xCD, 0x82, 0xCD})
        append_narrow_glyph(out, glyphs, glyph, in_alternate);
    EXPECT_EQ(narrow_glyphs_report(glyphs),
              "korvex: the terminal's character set is ANSI_X3.4-1968, not UTF-8: 2 glyphs of code page 437 "
              "(82h, CDh) could not be drawn exactly and showed as the character most like them\n");
    // Many (80h to AFh but the exact £, and ═): the first twelve, then the count says the rest.
    for (int glyph = 0x80; glyph < 0xB0; ++glyph)
        append_narrow_glyph(out, glyphs, static_cast<std::uint8_t>(glyph), in_alternate);
    const std::string many = narrow_glyphs_report(glyphs);
    EXPECT_NE(
        many.find(
            ": 48 glyphs of code page 437 (80h, 81h, 82h, 83h, 84h, 85h, 86h, 87h, 88h, 89h, 8Ah, 8Bh, ...)"),
        std::string::npos)
        << many;
    std::memset(NarrowGlyphsInexact, 0, sizeof NarrowGlyphsInexact);
}
