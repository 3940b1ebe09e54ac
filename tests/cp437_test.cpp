// The code page 437 glyph table: anchors from the code page's published
// mapping, no control character among the glyphs, and the UTF-8 that goes
// to the terminal, decoded back to every glyph.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vga/cp437.hpp"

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

// Decodes one UTF-8 character from the start of text; 0xFFFFFFFF when malformed.
static char32_t decode_utf8(const std::string& text, std::size_t* length) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    *length = size;
    if (text.size() < size) return 0xFFFFFFFF;
    char32_t code_point = size == 1 ? lead : lead & (0xFF >> (size + 1));
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0xFFFFFFFF;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    return code_point;
}

// Every byte's UTF-8 decodes back to its glyph, and every glyph but the
// blank's is its byte's alone, so the screen can be read back from it.
TEST(Cp437, Utf8RoundTripsAndNamesEachByteOnce) {
    std::map<char32_t, int> byte_of;
    for (int byte = 0; byte < 256; ++byte) {
        std::string out;
        append_glyph(out, static_cast<std::uint8_t>(byte));
        std::size_t length = 0;
        EXPECT_EQ(decode_utf8(out, &length), Cp437Glyphs[byte]) << "byte " << std::hex << byte;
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
