// SAUCE, .BIN and XBin readers on small files: what they take from the
// record and the header, and the lengths that lie.
#include <gtest/gtest.h>

#include "convert_test_support.hpp"

namespace {

// A SAUCE record: data type, file type, width, flags, comment lines.
std::string sauce(std::uint8_t data_type, std::uint8_t file_type, int width, std::uint8_t flags, int comments,
                  std::uint32_t file_size) {
    // The pieces add up to the fixed 128 bytes of a SAUCE record: 7 for id and version, 35 title,
    // 20 author, 20 group, 8 date, 4 file size, and 34 from the data type on. The padding counts
    // belong to these sample names, so changing "Title" means changing its 30 as well, or each
    // later field shifts.
    std::string r = "SAUCE00";
    r += std::string("Title") + std::string(30, ' ');
    r += std::string("Author") + std::string(14, ' ');
    r += std::string("Group") + std::string(15, ' ');
    r += "19960801";
    // Least significant byte first, so 5000 (1388h) is stored as 88h 13h 00h 00h.
    for (int n = 0; n < 4; ++n) r += static_cast<char>((file_size >> (8 * n)) & 0xFF);
    r += static_cast<char>(data_type);
    r += static_cast<char>(file_type);
    r += static_cast<char>(width & 0xFF);
    r += static_cast<char>(width >> 8);
    // The three other 16-bit type fields, which these tests leave at zero.
    r += std::string(6, '\0');
    r += static_cast<char>(comments);
    r += static_cast<char>(flags);
    r += std::string(22, '\0');
    return r;
}

// One row of text followed by an end-of-file mark, a comment block and the record. The tests on
// the fields also show that the blank padding is trimmed from each string.
TEST(Sauce, IsReadAndKeptOutOfThePicture) {
    const std::string body = "\x1b[44mAB";
    // A comment line takes 64 bytes, here 5 of "hello" and 59 blanks. The 1Ah stands in a literal
    // of its own because a hex escape runs on through hex digits and would swallow the C of
    // "COMNT".
    const std::string file = body + "\x1a" + "COMNT" + std::string("hello") + std::string(59, ' ') +
                             sauce(1, 1, 80, 1, 1, static_cast<std::uint32_t>(body.size()));
    ArtPicture picture;
    ArtInfo info;
    Report report;
    ASSERT_TRUE(read_art(bytes_of(file), FileKind::ansi, picture, info, report)) << report.error;
    EXPECT_EQ(info.sauce.title, "Title");
    EXPECT_EQ(info.sauce.author, "Author");
    EXPECT_EQ(info.sauce.group, "Group");
    ASSERT_EQ(info.sauce.comments.size(), 1u);
    EXPECT_EQ(info.sauce.comments[0], "hello");
    // Comes from bit 0 of the flags byte, passed as 1 above.
    EXPECT_TRUE(info.bright_backgrounds);
    EXPECT_EQ(picture.rows, 1);
    EXPECT_EQ(picture.cells[4], ' ');  // nothing of the record drawn after "AB"
}

struct LyingSauce {
    const char* name;
    // Has to be a std::string: the record holds NUL bytes, at which a C string would end.
    std::string file;
    const char* reason;
};

TEST(Sauce, RecordsWhoseSizesLieAreRefused) {
    // Each record breaks one rule after a body of 2 bytes: 200 comment lines would need 200 * 64 +
    // 5 = 12805 bytes before the record, a size of 5000 points past the 2 that exist, and a width
    // of 5000 is more than the reader takes.
    const LyingSauce cases[] = {
        {"comments_past_start", "AB" + sauce(1, 1, 80, 0, 200, 2), "comment lines"},
        {"size_past_start", "AB" + sauce(1, 1, 80, 0, 0, 5000), "5000 bytes"},
        {"width_too_large", "AB" + sauce(1, 1, 5000, 0, 0, 2), "width of 5000"},
    };
    for (const LyingSauce& c : cases) {
        ArtPicture picture;
        ArtInfo info;
        Report report;
        EXPECT_FALSE(read_art(bytes_of(c.file), FileKind::ansi, picture, info, report)) << c.name;
        // Checking the reason keeps a case from passing because the file was refused on other
        // grounds.
        EXPECT_NE(report.error.find(c.reason), std::string::npos) << c.name << ": " << report.error;
    }
}

TEST(Bin, TakesItsWidthFromSauceAndCutsAt80) {
    std::string cells;
    // 160 columns by 2 rows by 2 bytes a cell. Even bytes are characters that run through the
    // alphabet by cell number, odd bytes the attribute 1Fh.
    for (int n = 0; n < 160 * 2 * 2; ++n) cells += static_cast<char>(n % 2 ? 0x1F : 'a' + (n / 2) % 26);
    // For data type 5 the file type byte holds half the width, so 80 stands for 160 columns; the
    // width field proper stays 0.
    const std::string file = cells + "\x1a" + sauce(5, 80, 0, 0, 0, static_cast<std::uint32_t>(cells.size()));
    ArtPicture picture;
    ArtInfo info;
    Report report;
    ASSERT_TRUE(read_art(bytes_of(file), FileKind::bin, picture, info, report)) << report.error;
    EXPECT_EQ(picture.width, 160);
    EXPECT_EQ(picture.rows, 2);
    ASSERT_EQ(report.warnings.size(), 1u);
    ScreenCells screen;
    cut_screen(picture, 0, screen);
    // Byte 160 opens the second 80-column row of the screen. Picture cell 160, counted from 0, is
    // 'a' + 4 = 'e', which shows that columns 81 to 160 of the first row were dropped and not
    // wrapped.
    EXPECT_EQ(screen[160], 'a' + 160 % 26);  // row 2 starts with the picture's cell 161
    EXPECT_EQ(screen[162 * 2], ' ');         // row 3 blank
}

// A .BIN that is not a whole number of rows: the cells of the last row that
// are there are kept, the rest of it blank; half a cell is left out.
TEST(Bin, KeepsAPartialLastRow) {
    struct Case {
        const char* what;
        int cells;
        bool half_cell;
    };
    // 85 cells fill one row of 80 and 5 cells of the next. There is no SAUCE record here, so the
    // width is the 80 columns a .BIN gets by default.
    const Case cases[] = {
        {"85 cells", 85, false},
        {"85 cells and a byte", 85, true},
        {"one cell", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data;
        for (int n = 0; n < c.cells; ++n) {
            data += static_cast<char>('a' + n % 26);
            // Attributes run from 10h to 7Fh and so never equal the 07h of a blank; a kept cell
            // can't be mistaken for a filled one.
            data += static_cast<char>(0x10 + n % 0x70);
        }
        // A character byte without its attribute.
        if (c.half_cell) data += 'z';
        ArtPicture picture;
        ArtInfo info;
        Report report;
        ASSERT_TRUE(read_art(bytes_of(data), FileKind::bin, picture, info, report)) << report.error;
        // Rounds up: (85 + 79) / 80 is 2 and (1 + 79) / 80 is 1.
        EXPECT_EQ(picture.rows, (c.cells + 79) / 80);
        EXPECT_EQ(report.warnings.size(), c.half_cell ? 1u : 0u);
        ScreenCells screen;
        cut_screen(picture, 0, screen);
        for (int n = 0; n < c.cells; ++n) {
            EXPECT_EQ(screen[static_cast<std::size_t>(n * 2)], 'a' + n % 26) << "cell " << n;
            EXPECT_EQ(screen[static_cast<std::size_t>(n * 2 + 1)], 0x10 + n % 0x70) << "cell " << n;
        }
        // A screen is 80 x 25 = 2000 cells, and whatever the file did not supply must be blank.
        for (int n = c.cells; n < 2000; ++n) {
            EXPECT_EQ(screen[static_cast<std::size_t>(n * 2)], ' ') << "cell " << n;
            EXPECT_EQ(screen[static_cast<std::size_t>(n * 2 + 1)], BlankAttribute) << "cell " << n;
        }
    }
}

// Builds the 11-byte XBin header with both sizes low byte first. In the flags 01h announces a
// palette, 02h a font, 04h compressed cells and 08h bright backgrounds instead of blinking; the
// caller must append the matching data in that order.
std::string xbin_header(int width, int height, std::uint8_t flags, int font_height = 16) {
    std::string h = "XBIN\x1a";
    h += static_cast<char>(width & 0xFF);
    h += static_cast<char>(width >> 8);
    h += static_cast<char>(height & 0xFF);
    h += static_cast<char>(height >> 8);
    h += static_cast<char>(font_height);
    h += static_cast<char>(flags);
    return h;
}

TEST(XBin, DecodesEveryKindOfRun) {
    // 4 runs over a 10 x 1 picture: 2 plain pairs, 3 of one character, 2 of one attribute, 3 of one pair.
    std::string data = xbin_header(10, 1, 0x04 | 0x08);
    // The top two bits of a run byte give its kind and the low six its length less one: 01h is 2
    // plain pairs, 42h one character with 3 attributes, 81h one attribute with 2 characters, C2h
    // one pair 3 times. That makes 2 + 3 + 2 + 3 = 10 cells. The literals are split so that no hex
    // escape absorbs the letters after it.
    data += std::string(
        "\x01"
        "Aa"
        "Bb",
        5);
    data += std::string(
        "\x42"
        "C"
        "\x11\x12\x13",
        5);
    data += std::string(
        "\x81"
        "\x2f"
        "DE",
        4);
    data += std::string(
        "\xc2"
        "F"
        "\x4e",
        3);
    ArtPicture picture;
    bool ice = false;
    Report report;
    ASSERT_TRUE(read_xbin(bytes_of(data), picture, ice, report)) << report.error;
    EXPECT_TRUE(ice);
    const std::string expected =
        "AaBbC\x11"
        "C\x12"
        "C\x13"
        "D\x2f"
        "E\x2f"
        "F\x4e"
        "F\x4e"
        "F\x4e";
    EXPECT_EQ(std::string(picture.cells.begin(), picture.cells.end()), expected);
}

TEST(XBin, SkipsPaletteAndFontWithWarnings) {
    // The palette is 16 colours of 3 bytes, 48 in all, and the font 256 glyphs of 8 bytes, 2048 in
    // all. The one cell "Zq" is found only if exactly these 2096 bytes are passed over.
    std::string data =
        xbin_header(1, 1, 0x01 | 0x02, 8) + std::string(48, '\x3f') + std::string(8 * 256, '\x55') + "Zq";
    ArtPicture picture;
    bool ice = false;
    Report report;
    ASSERT_TRUE(read_xbin(bytes_of(data), picture, ice, report)) << report.error;
    EXPECT_EQ(report.warnings.size(), 2u);
    EXPECT_EQ(picture.cells[0], 'Z');
    EXPECT_EQ(picture.cells[1], 'q');
}

TEST(XBin, LengthsThatOverrunAreRefused) {
    // Sizes worked out: 6 bytes of an 11-byte header; 3 bytes where 4 cells need 8; C5h, a run of
    // 6 in a picture of 2; 07h, a run of 8 pairs that fits the picture but has 4 of its 16 bytes;
    // 2 bytes of a 4096-byte font.
    const struct {
        const char* name;
        std::string data;
        const char* reason;
    } cases[] = {
        {"short_header", "XBIN\x1a\x01", "header"},
        {"plain_cells_short", xbin_header(4, 1, 0) + "AaB", "cells end"},
        {"run_past_picture",
         xbin_header(2, 1, 0x04) + std::string("\xc5"
                                               "Aa",
                                               3),
         "overruns the picture"},
        {"run_past_file",
         xbin_header(8, 1, 0x04) + std::string("\x07"
                                               "AaBb",
                                               5),
         "past the end"},
        {"font_past_file", xbin_header(8, 1, 0x02) + "xx", "font"},
        {"zero_width", xbin_header(0, 1, 0), "0 x 1"},
    };
    for (const auto& c : cases) {
        ArtPicture picture;
        bool ice = false;
        Report report;
        EXPECT_FALSE(read_xbin(bytes_of(c.data), picture, ice, report)) << c.name;
        EXPECT_NE(report.error.find(c.reason), std::string::npos) << c.name << ": " << report.error;
    }
}

TEST(ScreenCut, ShortPicturesAreFilledAndRowsChosen) {
    ArtPicture picture;
    Report report;
    std::string input;
    for (int row = 1; row <= 30; ++row) input += "\x1b[31m" + std::to_string(row) + "\r\n";
    ASSERT_TRUE(interpret_ansi(bytes_of(input), 80, picture, report));
    // 30 rows need a second screen, as one holds 25.
    EXPECT_EQ(screen_count(picture), 2);
    ScreenCells screen;
    cut_screen(picture, 25, screen);  // row 26 first
    EXPECT_EQ(screen[0], '2');
    EXPECT_EQ(screen[2], '6');
    // SGR 31 is red, which ANSI numbers 1 and the VGA attribute 4.
    EXPECT_EQ(screen[1], 0x04);
    EXPECT_EQ(screen[5 * 160], ' ');  // past row 30: blank in 07h
    EXPECT_EQ(screen[5 * 160 + 1], 0x07);
}

}  // namespace
