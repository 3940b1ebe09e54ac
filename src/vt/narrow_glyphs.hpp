// Code page 437 on a terminal whose locale's character set is not UTF-8:
// the glyphs that character set has as themselves (Latin-1's é, £, °), the
// line, shade and a few symbol glyphs through the terminal's line-drawing
// set (terminfo's acsc, DEC special graphics), every other glyph as the
// ASCII character most like it, and which glyphs drawn so far could not be
// drawn exactly.
#pragma once

#include <cstdint>
#include <string>

// How each glyph is sent to such a terminal.
struct NarrowGlyphs {
    char byte[256];                // the byte sent for the glyph
    bool alternate[256];           // sent in the line-drawing set
    bool exact[256];               // it looks as the glyph does
    std::string enter_alternate;   // smacs
    std::string leave_alternate;   // rmacs
    std::string enable_alternate;  // enacs, sent once before the set is used
    std::string codeset;           // the locale's character set, for the message
};

// Whether the locale the user runs in (LC_ALL, LC_CTYPE, LANG) writes
// UTF-8; its character set's name (nl_langinfo(CODESET)) goes into
// `codeset`; a locale that is not installed, by its name. The program's
// own locale is left as it was.
bool locale_is_utf8(std::string& codeset);

// The glyphs for the terminal type in the character set `codeset` (as
// nl_langinfo names it): those the set has, then the line-drawing set where
// the terminfo entry has acsc with smacs and rmacs, then ASCII.
void narrow_glyphs_for(const char* term, const std::string& codeset, NarrowGlyphs& glyphs);

// Appends a glyph as `glyphs` sends it, entering or leaving the
// line-drawing set as it needs; `in_alternate` is 1 in it, 0 out of it,
// -1 not known. A glyph drawn not exactly is noted in NarrowGlyphsInexact.
void append_narrow_glyph(std::string& out, const NarrowGlyphs& glyphs, std::uint8_t glyph, int& in_alternate);

// The glyphs drawn so far that could not be drawn exactly.
// Written by: append_narrow_glyph.
extern bool NarrowGlyphsInexact[256];

// The one line that says what could not be drawn exactly (empty when all
// was): the character set, the count and the first glyphs by their code.
std::string narrow_glyphs_report(const NarrowGlyphs& glyphs);
