// Screen images written as .DEB, .ANS, .BIN and .TXT, and the round trips
// .DEB -> .ANS -> .DEB and .DEB -> .BIN -> .DEB on random screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "convert_test_support.hpp"

namespace {

ScreenCells read_back_ans(const std::string& ans) {
    ArtPicture picture;
    ArtInfo info;
    Report report;
    EXPECT_TRUE(read_art(bytes_of(ans), FileKind::ansi, picture, info, report)) << report.error;
    EXPECT_LE(picture.rows, 25);
    ScreenCells screen;
    cut_screen(picture, 0, screen);
    return screen;
}

// Random cells, characters an .ANS can hold; `blank_share` of them blanks in 07h.
ScreenCells random_screen(std::mt19937& random, int blank_share_percent) {
    ScreenCells screen = blank_screen();
    for (std::size_t cell = 0; cell < 2000; ++cell) {
        if (static_cast<int>(random() % 100) < blank_share_percent) continue;
        std::uint8_t c;
        do c = static_cast<std::uint8_t>(random());
        while (c == 0x08 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x1A || c == 0x1B);
        screen[cell * 2] = c;
        screen[cell * 2 + 1] = static_cast<std::uint8_t>(random());
    }
    return screen;
}

TEST(DebFile, HasTheBsaveHeaderAndTheCells) {
    ScreenCells screen = blank_screen();
    put(screen, 80, 25, 'Z', 0x9F);
    const std::string deb = deb_bytes(screen);
    ASSERT_EQ(deb.size(), 4007u);
    EXPECT_EQ(deb.substr(0, 7), std::string("\xfd\x00\xb8\x00\x00\xa0\x0f", 7));
    EXPECT_EQ(static_cast<std::uint8_t>(deb[4005]), 'Z');
    EXPECT_EQ(static_cast<std::uint8_t>(deb[4006]), 0x9F);
    ScreenCells back;
    Report report;
    EXPECT_TRUE(read_deb(bytes_of(deb), back, report));
    EXPECT_EQ(back, screen);
    EXPECT_FALSE(read_deb(bytes_of(deb.substr(0, 4006)), back, report));
    EXPECT_NE(report.error.find("4006"), std::string::npos);
}

TEST(AnsWriter, IsCompact) {
    ScreenCells screen = blank_screen();
    put(screen, 1, 1, 'A', 0x1F);
    put(screen, 2, 1, 'B', 0x1F);
    put(screen, 40, 1, 'C', 0x1F);
    put(screen, 1, 3, 'D', 0x07);
    Report report;
    const std::string ans = ans_bytes(screen, false, report);
    const std::size_t sauce_at = ans.find("\x1aSAUCE00");
    ASSERT_NE(sauce_at, std::string::npos);
    // One SGR for the two colours, a skip over the blanks, the reset before row 3.
    EXPECT_EQ(ans.substr(0, sauce_at), "\x1b[1;44mAB\x1b[37CC\r\n\r\n\x1b[0mD");
    EXPECT_EQ(ans.size(), sauce_at + 1 + 128);
    EXPECT_EQ(ans[sauce_at + 1 + 105], 0);  // no iCE flag
    EXPECT_EQ(ans_bytes(screen, true, report)[sauce_at + 1 + 105], 1);
    EXPECT_EQ(ans.substr(sauce_at + 1 + 106, 8), std::string("IBM VGA\0", 8));  // the font
}

// Cells whose bytes happen to be UTF-8 ("─┤" is C4 B4, U+0134) come back
// as code page 437: the record names the font they are drawn in.
TEST(AnsWriter, CellsThatLookLikeUtf8ComeBackAsThemselves) {
    ScreenCells screen = blank_screen();
    put(screen, 1, 1, 0xC4, 0x07);
    put(screen, 2, 1, 0xB4, 0x07);
    Report report;
    const std::string ans = ans_bytes(screen, false, report);
    ArtPicture picture;
    ArtInfo info;
    ASSERT_TRUE(read_art(bytes_of(ans), FileKind::ansi, picture, info, report)) << report.error;
    EXPECT_EQ(info.encoding, ArtEncoding::cp437);
    ScreenCells back;
    cut_screen(picture, 0, back);
    EXPECT_EQ(back, screen);
}

// Each character the interpreter would act on, with cells after it on its
// row and on the rows below: its look-alike comes back, and so does
// everything after it.
TEST(AnsWriter, StandsInForCharactersItCannotHold) {
    struct Case {
        std::uint8_t character, stand_in;
    };
    const Case cases[] = {
        {0x08, 0xDB}, {0x09, 'o'}, {0x0A, 0xDB}, {0x0D, 0x0E}, {0x1A, 0x10}, {0x1B, 0x11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.character));
        ScreenCells screen = blank_screen();
        put(screen, 1, 1, c.character, 0x07);
        put(screen, 2, 1, 'X', 0x1E);
        put(screen, 40, 1, c.character, 0x4F);
        put(screen, 41, 1, 'Y', 0x07);
        put(screen, 80, 25, 'Z', 0x2A);
        ScreenCells expected = screen;
        put(expected, 1, 1, c.stand_in, 0x07);
        put(expected, 40, 1, c.stand_in, 0x4F);
        Report report;
        EXPECT_EQ(read_back_ans(ans_bytes(screen, false, report)), expected);
        EXPECT_EQ(report.warnings.size(), 1u);
    }
}

TEST(RoundTrip, DebAnsDebAndDebBinDebOnRandomScreens) {
    std::mt19937 random(1234);
    for (int n = 0; n < 200; ++n) {
        const ScreenCells screen = random_screen(random, n % 4 * 30);
        Report report;
        EXPECT_EQ(read_back_ans(ans_bytes(screen, n % 2 == 0, report)), screen) << "screen " << n;
        EXPECT_TRUE(report.warnings.empty());
        ArtPicture picture;
        ArtInfo info;
        const std::string bin = bin_bytes(screen);
        ASSERT_EQ(bin.size(), 4000u);
        ASSERT_TRUE(read_art(bytes_of(bin), FileKind::bin, picture, info, report));
        ScreenCells back;
        cut_screen(picture, 0, back);
        EXPECT_EQ(back, screen) << "screen " << n;
    }
}

// Cells whose last 128 bytes begin "SAUCE" would be read as a SAUCE record
// (found by fuzzing): the .BIN then ends with a real record, and reads back
// as it was; any other screen's .BIN is its 4000 bytes alone.
TEST(BinWriter, CellsThatReadAsSauceStayCells) {
    ScreenCells screen = blank_screen();
    const std::string spelled = "SAUCE00";
    std::copy(spelled.begin(), spelled.end(), screen.begin() + 4000 - 128);
    const std::string bin = bin_bytes(screen);
    EXPECT_EQ(bin.size(), 4000u + 1 + 128);
    ArtPicture picture;
    ArtInfo info;
    Report report;
    ASSERT_TRUE(read_art(bytes_of(bin), FileKind::bin, picture, info, report)) << report.error;
    EXPECT_EQ(picture.width, 80);
    ScreenCells back;
    cut_screen(picture, 0, back);
    EXPECT_EQ(back, screen);
    screen[4000 - 128] = 'Z';
    EXPECT_EQ(bin_bytes(screen).size(), 4000u);
}

TEST(RoundTrip, AnsiloveDrawsTheAnsAsTheCells) {
    std::mt19937 random(99);
    const std::string directory = scratch_directory();
    for (int n = 0; n < 4; ++n) {
        const ScreenCells screen = random_screen(random, n * 25);
        Report report;
        write_all(directory + "/screen.ans", ans_bytes(screen, true, report));
        write_all(directory + "/screen.bin", bin_bytes(screen));
        Rendering from_ans, from_bin;
        ASSERT_TRUE(render_with_ansilove(directory + "/screen.ans", 0, from_ans));
        ASSERT_TRUE(render_with_ansilove(directory + "/screen.bin", 80, from_bin));
        EXPECT_EQ(first_difference(from_ans, from_bin, 25), "") << "screen " << n;
    }
}

TEST(TxtWriter, GivesTheGlyphsWithoutTrailingBlanks) {
    ScreenCells screen = blank_screen();
    put(screen, 1, 1, 0xC9, 0x1F);
    put(screen, 2, 1, 0xCD, 0x1F);
    put(screen, 3, 1, 0x01, 0x1F);
    put(screen, 2, 2, 'e', 0x07);
    const std::string txt = txt_bytes(screen);
    const std::string top = "╔═☺\n e\n\n";
    EXPECT_EQ(txt.substr(0, top.size()), top);
    EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 25);
}

}  // namespace
