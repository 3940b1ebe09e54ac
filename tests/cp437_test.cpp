// The code page 437 glyph table: anchors from the code page's published
// mapping, no control character among the glyphs, and the UTF-8 that goes
// to the terminal, decoded back to every glyph; UTF-8 read back, well-formed
// characters only.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vga/cp437.hpp"
#include "vga/utf8.hpp"

// Anchors of the chart, one from each kind of row: a chart row typed one
// place off, or a glyph mistyped among its neighbours, moves one of them.
TEST(Cp437, AnchorsHaveTheirCodePoints) {
    struct Case {
        std::uint8_t byte;
        char32_t code_point;
    };
    const Case cases[] = {
        {0x00, 0x0020},  // blank
        {0x01, 0x263A},  // white smiling face: the first of the PC's symbols
        {0x1F, 0x25BC},  // black down-pointing triangle: the last of them
        {0x41, 0x0041},  // A: ASCII is itself
        {0x7F, 0x2302},  // house
        {0x80, 0x00C7},  // C cedilla: the first of the accented letters
        {0x9E, 0x20A7},  // peseta sign
        {0xB0, 0x2591},  // light shade: the first of the box drawing
        {0xC5, 0x253C},  // single cross
        {0xCE, 0x256C},  // double cross
        {0xDB, 0x2588},  // full block
        {0xE0, 0x03B1},  // alpha: the first of the Greek and mathematical
        {0xE1, 0x00DF},  // sharp s, standing for beta
        {0xFE, 0x25A0},  // black square
        {0xFF, 0x00A0},  // no-break space
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp437Glyphs[c.byte], c.code_point) << "byte " << std::hex << int(c.byte);
}

// Every byte's UTF-8 decodes back to its glyph, and every glyph but the
// blank's is its byte's alone, so the screen can be read back from it.
TEST(Cp437, Utf8RoundTripsAndNamesEachByteOnce) {
    std::map<char32_t, int> byte_of;
    for (int byte = 0; byte < 256; ++byte) {
        std::string out;
        append_glyph(out, static_cast<std::uint8_t>(byte));
        std::size_t length = 0;
        EXPECT_EQ(next_code_point(out, length), static_cast<long>(Cp437Glyphs[byte]))
            << "byte " << std::hex << byte;
        EXPECT_EQ(length, out.size()) << "byte " << std::hex << byte;
        const auto [place, added] = byte_of.emplace(Cp437Glyphs[byte], byte);
        if (!added) {
            EXPECT_TRUE(place->second == 0x00 && byte == 0x20) << "byte " << std::hex << byte;
        }
    }
    EXPECT_EQ(byte_of.size(), 255u);
}

TEST(Cp437, NoByteShowsAsAControlCharacter) {
    // The terminal must never receive a control character as a glyph.
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t glyph = Cp437Glyphs[byte];
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << std::hex << byte;
    }
}

TEST(Cp437, GlyphsAreWrittenAsUtf8) {
    struct Case {
        std::uint8_t byte;
        std::string utf8;
    };
    const Case cases[] = {
        {0x00, " "},             // blank
        {0x41, "A"},             // one byte
        {0x9C, "\xC2\xA3"},      // pound sign: two bytes
        {0x01, "\xE2\x98\xBA"},  // smiling face: three bytes
        {0xDB, "\xE2\x96\x88"},  // full block
        {0xFF, "\xC2\xA0"},      // no-break space
    };
    for (const Case& c : cases) {
        std::string out;
        append_glyph(out, c.byte);
        EXPECT_EQ(out, c.utf8) << "byte " << std::hex << int(c.byte);
    }
    std::string astral;
    append_utf8(astral, U'\U0001F600');
    EXPECT_EQ(astral, "\xF0\x9F\x98\x80");
}

// Every code point a character can hold is written and read back as itself,
// in the number of bytes its range takes.
TEST(Utf8, EveryCodePointRoundTrips) {
    for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
        if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;  // surrogates are no characters
        std::string out;
        append_utf8(out, code_point);
        const std::size_t expected = code_point < 0x80      ? 1
                                     : code_point < 0x800   ? 2
                                     : code_point < 0x10000 ? 3
                                                            : 4;
        std::size_t at = 0;
        const long read = next_code_point(out, at);
        if (read != static_cast<long>(code_point) || at != expected || out.size() != expected) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned long>(code_point) << " read as " << read
                          << " in " << std::dec << at << " bytes";
            return;
        }
    }
}

// What is not well-formed gives NotUtf8 and moves past its first byte only,
// so the bytes after it are read again as what they are.
TEST(Utf8, OnlyWellFormedCharactersAreRead) {
    struct Case {
        const char* name;
        std::string bytes;
        long code_point;  // of the first character, or NotUtf8
    };
    const Case cases[] = {
        {"ASCII", "A", 'A'},
        {"NUL", std::string(1, '\0'), 0},
        {"two bytes, the first", "\xC2\x80", 0x80},
        {"three bytes, the last below the surrogates", "\xED\x9F\xBF", 0xD7FF},
        {"four bytes, the last code", "\xF4\x8F\xBF\xBF", 0x10FFFF},
        {"a stray continuation byte",
         "\x80"
         "A",
         NotUtf8},
        {"C0: only overlong forms", "\xC0\x80", NotUtf8},
        {"C1: only overlong forms", "\xC1\xBF", NotUtf8},
        {"overlong in three bytes", "\xE0\x80\x80", NotUtf8},
        {"overlong in four bytes", "\xF0\x8F\xBF\xBF", NotUtf8},
        {"a surrogate", "\xED\xA0\x80", NotUtf8},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", NotUtf8},
        {"F5: beyond U+10FFFF", "\xF5\x80\x80\x80", NotUtf8},
        {"FF", "\xFF", NotUtf8},
        {"cut at the end", "\xE2\x96", NotUtf8},
        {"broken by a letter",
         "\xE2"
         "A\x88",
         NotUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t at = 0;
        EXPECT_EQ(next_code_point(c.bytes, at), c.code_point);
        EXPECT_EQ(at, c.code_point == NotUtf8 ? 1 : c.bytes.size());
    }
    // Reading on from a broken character finds what follows it.
    const std::string text =
        "\xE2"
        "A\xE2\x96\x88";
    std::size_t at = 1;
    EXPECT_EQ(next_code_point(text, at), 'A');
    EXPECT_EQ(next_code_point(text, at), 0x2588);
    EXPECT_EQ(at, text.size());
}
