// The glyphs of code page 437 for a terminal that does not take UTF-8: the
// chart as ASCII look-alikes, the glyphs the line-drawing set has (by their
// VT100 names, which acsc maps to the terminal's own bytes), and the note
// of what could not be drawn exactly.
#include "vt/narrow_glyphs.hpp"

#include <iconv.h>
#include <langinfo.h>

#include <strings.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "vga/cp437.hpp"
#include "vt/terminfo.hpp"

bool NarrowGlyphsInexact[256];

// clang-format off
// The ASCII character most like each glyph, in the chart's order: letters
// without their accents, lines as + - |, shades and blocks as #.
constexpr const char* AsciiLookAlikes[16] = {
    /* 0_ */ " oovo++.ooomfdd*",
    /* 1_ */ "><|!PS-|^v><L-^v",
    /* 2_ */ " !\"#$%&'()*+,-./",
    /* 3_ */ "0123456789:;<=>?",
    /* 4_ */ "@ABCDEFGHIJKLMNO",
    /* 5_ */ "PQRSTUVWXYZ[\\]^_",
    /* 6_ */ "`abcdefghijklmno",
    /* 7_ */ "pqrstuvwxyz{|}~^",
    /* 8_ */ "CueaaaaceeeiiiAA",
    /* 9_ */ "EaAooouuyOUcLYPf",
    /* A_ */ "aiounNao?--24!<>",
    /* B_ */ "###|++++++|+++++",
    /* C_ */ "++++-++++++++=++",
    /* D_ */ "+++++++++++#####",
    /* E_ */ "aBGpSsutFTOd8oen",
    /* F_ */ "=+><()/~o..vn2# ",
};
// clang-format on

// A glyph the line-drawing set has: its VT100 name in acsc, and whether
// that draws it exactly (double lines come out single, the three shades
// and the half blocks as the one checkerboard).
struct LineGlyph {
    std::uint8_t glyph;
    char vt100;
    bool exact;
};

// clang-format off
constexpr LineGlyph LineGlyphs[] = {
    // Single lines: the set's own.
    {0xC4, 'q', true},   // ─
    {0xB3, 'x', true},   // │
    {0xDA, 'l', true},   // ┌
    {0xBF, 'k', true},   // ┐
    {0xC0, 'm', true},   // └
    {0xD9, 'j', true},   // ┘
    {0xC3, 't', true},   // ├
    {0xB4, 'u', true},   // ┤
    {0xC2, 'w', true},   // ┬
    {0xC1, 'v', true},   // ┴
    {0xC5, 'n', true},   // ┼
    // Double lines and the mixed ones: as single lines.
    {0xCD, 'q', false},  // ═
    {0xBA, 'x', false},  // ║
    {0xC9, 'l', false},  // ╔
    {0xD5, 'l', false},  // ╒
    {0xD6, 'l', false},  // ╓
    {0xBB, 'k', false},  // ╗
    {0xB8, 'k', false},  // ╕
    {0xB7, 'k', false},  // ╖
    {0xC8, 'm', false},  // ╚
    {0xD4, 'm', false},  // ╘
    {0xD3, 'm', false},  // ╙
    {0xBC, 'j', false},  // ╝
    {0xBE, 'j', false},  // ╛
    {0xBD, 'j', false},  // ╜
    {0xCC, 't', false},  // ╠
    {0xC6, 't', false},  // ╞
    {0xC7, 't', false},  // ╟
    {0xB9, 'u', false},  // ╣
    {0xB5, 'u', false},  // ╡
    {0xB6, 'u', false},  // ╢
    {0xCB, 'w', false},  // ╦
    {0xD1, 'w', false},  // ╤
    {0xD2, 'w', false},  // ╥
    {0xCA, 'v', false},  // ╩
    {0xCF, 'v', false},  // ╧
    {0xD0, 'v', false},  // ╨
    {0xCE, 'n', false},  // ╬
    {0xD8, 'n', false},  // ╪
    {0xD7, 'n', false},  // ╫
    // Shades and half blocks: the checkerboard, half of each colour.
    {0xB1, 'a', true},   // ▒
    {0xB0, 'a', false},  // ░
    {0xB2, 'a', false},  // ▓
    {0xDC, 'a', false},  // ▄
    {0xDD, 'a', false},  // ▌
    {0xDE, 'a', false},  // ▐
    {0xDF, 'a', false},  // ▀
    // Symbols the set has.
    {0x04, '`', true},   // ♦
    {0xF8, 'f', true},   // °
    {0xF1, 'g', true},   // ±
    {0xF3, 'y', true},   // ≤
    {0xF2, 'z', true},   // ≥
    {0xE3, '{', true},   // π
    {0x9C, '}', true},   // £
    {0xFA, '~', true},   // ·
    {0xF9, '~', true},   // ∙
};
// clang-format on

// The locale's name as the environment gives it: LC_ALL, LC_CTYPE, LANG,
// the first that is set and not empty.
static const char* locale_name() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && name[0] != '\0') return name;
    }
    return "C";
}

// Whether a locale's name says it is UTF-8 (en_US.UTF-8, C.utf8).
static bool names_utf8(const char* name) {
    return strcasestr(name, "UTF-8") != nullptr || strcasestr(name, "utf8") != nullptr;
}

bool locale_is_utf8(std::string& codeset) {
    // A name that says UTF-8 is taken at its word: the locale read only to
    // be told so again would keep its tables (128 KiB) mapped for the show.
    if (names_utf8(locale_name())) {
        codeset = "UTF-8";
        return true;
    }
    // The user's character set, read with the user's locale for a moment.
    const char* in_force = std::setlocale(LC_CTYPE, nullptr);
    const std::string before = in_force != nullptr ? in_force : "C";
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        codeset = nl_langinfo(CODESET);
    } else {
        // A locale that is not installed (a container's en_US.UTF-8): its
        // name still says what the terminal was set up for.
        codeset = names_utf8(locale_name()) ? "UTF-8" : "ANSI_X3.4-1968";
    }
    std::setlocale(LC_CTYPE, before.c_str());
    return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "utf8") == 0;
}

// The glyphs the locale's own character set has, each as its one byte
// there (Latin-1's é, £, °, ...). Only bytes from A0h up: 80h to 9Fh are C1
// controls to a terminal, and a character set of several bytes a character
// gives none.
static void take_codeset_glyphs(const std::string& codeset, NarrowGlyphs& glyphs) {
    iconv_t convert = iconv_open(codeset.c_str(), "UTF-32LE");
    if (convert == reinterpret_cast<iconv_t>(-1)) return;
    for (int glyph = 0; glyph < 256; ++glyph) {
        const char32_t code_point = Cp437Glyphs[glyph];
        if (code_point < 0x80) continue;
        char in[4];
        for (int k = 0; k < 4; ++k) in[k] = static_cast<char>((code_point >> (8 * k)) & 0xFF);
        char out[8];
        char* in_at = in;
        char* out_at = out;
        std::size_t in_left = sizeof in, out_left = sizeof out;
        iconv(convert, nullptr, nullptr, nullptr, nullptr);  // a fresh start
        if (iconv(convert, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) continue;
        if (iconv(convert, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) continue;
        if (out_at - out != 1 || static_cast<unsigned char>(out[0]) < 0xA0) continue;
        glyphs.byte[glyph] = out[0];
        glyphs.alternate[glyph] = false;
        glyphs.exact[glyph] = true;
    }
    iconv_close(convert);
}

// The glyphs the line-drawing set has, by acsc: pairs of a VT100 name and
// the byte that draws it.
static void take_line_glyphs(const std::string& acsc, NarrowGlyphs& glyphs) {
    for (const LineGlyph& line : LineGlyphs) {
        for (std::size_t at = 0; at + 1 < acsc.size(); at += 2) {
            if (acsc[at] != line.vt100) continue;
            glyphs.byte[line.glyph] = acsc[at + 1];
            glyphs.alternate[line.glyph] = true;
            glyphs.exact[line.glyph] = line.exact;
            break;
        }
    }
}

void narrow_glyphs_for(const char* term, const std::string& codeset, NarrowGlyphs& glyphs) {
    for (int glyph = 0; glyph < 256; ++glyph) {
        glyphs.byte[glyph] = AsciiLookAlikes[glyph >> 4][glyph & 0x0F];
        glyphs.alternate[glyph] = false;
        glyphs.exact[glyph] = glyph >= 0x20 && glyph < 0x7F;
    }
    // Blanks are blanks.
    for (const int blank : {0x00, 0xFF}) glyphs.exact[blank] = true;
    glyphs.codeset = codeset;
    const TerminfoAlternateSet set = terminfo_alternate_set(term);
    glyphs.enter_alternate = set.enter;
    glyphs.leave_alternate = set.leave;
    glyphs.enable_alternate = set.enable;
    if (!set.acsc.empty() && !set.enter.empty() && !set.leave.empty()) take_line_glyphs(set.acsc, glyphs);
    // What the character set has itself comes first: exact, and no shift in and out.
    take_codeset_glyphs(codeset, glyphs);
}

void append_narrow_glyph(std::string& out, const NarrowGlyphs& glyphs, std::uint8_t glyph,
                         int& in_alternate) {
    const int wanted = glyphs.alternate[glyph] ? 1 : 0;
    if (in_alternate != wanted) {
        out += wanted ? glyphs.enter_alternate : glyphs.leave_alternate;
        in_alternate = wanted;
    }
    out += glyphs.byte[glyph];
    if (!glyphs.exact[glyph]) NarrowGlyphsInexact[glyph] = true;
}

std::string narrow_glyphs_report(const NarrowGlyphs& glyphs) {
    int count = 0;
    std::string codes;
    for (int glyph = 0; glyph < 256; ++glyph) {
        if (!NarrowGlyphsInexact[glyph]) continue;
        if (++count <= 12) {
            char code[8];
            std::snprintf(code, sizeof code, "%s%02Xh", count > 1 ? ", " : "", glyph);
            codes += code;
        }
    }
    if (count == 0) return {};
    if (count > 12) codes += ", ...";
    return "korvex: the terminal's character set is " + glyphs.codeset +
           ", not UTF-8: " + std::to_string(count) + (count == 1 ? " glyph" : " glyphs") +
           " of code page 437 (" + codes +
           ") could not be drawn exactly and showed as the character most like " +
           (count == 1 ? "it" : "them") + "\n";
}
