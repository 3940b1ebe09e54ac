// SAUCE, .BIN and XBin readers on small files: what they take from the
// record and the header, and the lengths that lie.
#include <gtest/gtest.h>

#include "convert_test_support.hpp"

namespace {

// A SAUCE record: data type, file type, width, flags, comment lines, file size.
std::string sauce(std::uint8_t data_type, std::uint8_t file_type, int width, std::uint8_t flags, int comments,
                  std::uint32_t file_size) {
    return sauce_record({.data_type = data_type,
                         .file_type = file_type,
                         .width = width,
                         .flags = flags,
                         .comments = comments,
                         .file_size = file_size});
}

TEST(Sauce, IsReadAndKeptOutOfThePicture) {
    const std::string body = "\x1b[44mAB";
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
    EXPECT_TRUE(info.bright_backgrounds);
    EXPECT_EQ(picture.rows, 1);
    EXPECT_EQ(picture.cells[4], ' ');  // nothing of the record drawn after "AB"
}

struct LyingSauce {
    const char* name;
    std::string file;
    const char* reason;
};

TEST(Sauce, RecordsWhoseSizesLieAreRefused) {
    const LyingSauce cases[] = {
        {"comments_past_start", "AB" + sauce(1, 1, 80, 0, 200, 2), "comment lines"},
        {"width_too_large", "AB" + sauce(1, 1, 5000, 0, 0, 2), "width of 5000"},
    };
    for (const LyingSauce& c : cases) {
        ArtPicture picture;
        ArtInfo info;
        Report report;
        EXPECT_FALSE(read_art(bytes_of(c.file), FileKind::ansi, picture, info, report)) << c.name;
        EXPECT_NE(report.error.find(c.reason), std::string::npos) << c.name << ": " << report.error;
    }
}

// A file size larger than what stands before the record is what readers
// forgive: the picture is what is there, with a warning; the end-of-file
// byte and the comment block are taken off as ever.
TEST(Sauce, ASizeLargerThanThePictureIsWarnedAndWhatStandsThereDrawn) {
    const struct {
        const char* name;
        std::string file;
        const char* rows;  // the first two rows' characters, "|" between them
        bool warned;
    } cases[] = {
        {"size_past_start", "AB" + sauce(1, 1, 80, 0, 0, 5000), "AB|", true},
        // Line ends made LF after the record was written: 6 bytes counted, 5 there.
        {"line_ends_changed", "AB\nC\x1a" + sauce(1, 1, 80, 0, 0, 6), "AB|C", true},
        {"with_comments", "AB\x1a" + sauce_comments({"hi"}) + sauce(1, 1, 80, 0, 1, 500), "AB|", true},
        {"size_with_end_of_file_byte", "AB\x1a" + sauce(1, 1, 80, 0, 0, 3), "AB|", false},
        {"size_without_it", "AB\x1a" + sauce(1, 1, 80, 0, 0, 2), "AB|", false},
        {"size_not_given", "AB" + sauce(1, 1, 80, 0, 0, 0), "AB|", false},
    };
    for (const auto& c : cases) {
        ArtPicture picture;
        ArtInfo info;
        Report report;
        ASSERT_TRUE(read_art(bytes_of(c.file), FileKind::ansi, picture, info, report))
            << c.name << ": " << report.error;
        ScreenCells screen;
        cut_screen(picture, 0, screen);
        std::string rows;
        for (int row = 0; row < 2; ++row) {
            if (row > 0) rows += '|';
            for (int column = 0;
                 column < 80 && screen[static_cast<std::size_t>(row * 160 + column * 2)] != ' '; ++column)
                rows += static_cast<char>(screen[static_cast<std::size_t>(row * 160 + column * 2)]);
        }
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(report.warnings.size(), c.warned ? 1u : 0u) << c.name;
        if (c.warned && !report.warnings.empty()) {
            EXPECT_NE(report.warnings[0].find("stand before it"), std::string::npos) << report.warnings[0];
        }
    }
}

// Whether ANSI art is read as UTF-8: asked for, or found in bytes that
// are valid UTF-8 with a character beyond ASCII and no font named by SAUCE.
TEST(ArtEncoding, IsDetectedOrAsAsked) {
    const struct {
        const char* name;
        std::string file;
        ArtEncoding asked;
        ArtEncoding read_as;
        std::uint8_t first_character;
    } cases[] = {
        {"utf8", "\xe2\x96\x88\xe2\x96\x91", ArtEncoding::detect, ArtEncoding::utf8, 0xDB},
        {"ascii_only", "AB\x1b[31mC", ArtEncoding::detect, ArtEncoding::cp437, 'A'},
        {"code_page_437", "\xdb\xb0 \xc9\xcd", ArtEncoding::detect, ArtEncoding::cp437, 0xDB},
        // C4 B3 is "─│" in code page 437 and U+0133 in UTF-8; the rest is no UTF-8.
        {"code_page_437_partly_utf8", "\xc4\xb3\xdb", ArtEncoding::detect, ArtEncoding::cp437, 0xC4},
        {"utf8_with_sauce", "█" + std::string("\x1a") + sauce(1, 1, 80, 0, 0, 3), ArtEncoding::detect,
         ArtEncoding::utf8, 0xDB},
        {"utf8_bytes_for_a_named_font", "█\x1a" + sauce_record({.font = "IBM VGA"}), ArtEncoding::detect,
         ArtEncoding::cp437, 0xE2},
        // Only the picture counts, up to its end-of-file byte.
        {"utf8_after_the_end", "AB\x1a\xe2\x96\x88", ArtEncoding::detect, ArtEncoding::cp437, 'A'},
        {"forced_cp437", "█", ArtEncoding::cp437, ArtEncoding::cp437, 0xE2},
        {"forced_utf8", "\xc4\xb3", ArtEncoding::utf8, ArtEncoding::utf8, '?'},
    };
    for (const auto& c : cases) {
        ArtPicture picture;
        ArtInfo info;
        Report report;
        ASSERT_TRUE(read_art(bytes_of(c.file), FileKind::ansi, picture, info, report, c.asked)) << c.name;
        EXPECT_EQ(info.encoding, c.read_as) << c.name;
        EXPECT_EQ(info.encoding_detected, c.asked == ArtEncoding::detect) << c.name;
        ASSERT_FALSE(picture.cells.empty()) << c.name;
        EXPECT_EQ(picture.cells[0], c.first_character) << c.name;
    }
}

TEST(Bin, TakesItsWidthFromSauceAndCutsAt80) {
    std::string cells;
    for (int n = 0; n < 160 * 2 * 2; ++n) cells += static_cast<char>(n % 2 ? 0x1F : 'a' + (n / 2) % 26);
    const std::string file = cells + "\x1a" + sauce(5, 80, 0, 0, 0, static_cast<std::uint32_t>(cells.size()));
    ArtPicture picture;
    ArtInfo info;
    Report report;
    ASSERT_TRUE(read_art(bytes_of(file), FileKind::bin, picture, info, report)) << report.error;
    EXPECT_EQ(picture.width, 160);
    EXPECT_EQ(picture.rows, 2);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(screen_count(picture), 2);  // the left and right halves
    ScreenCells screen;
    cut_screen(picture, 0, screen);
    EXPECT_EQ(screen[160], 'a' + 160 % 26);  // row 2 starts with the picture's cell 161
    EXPECT_EQ(screen[162 * 2], ' ');         // row 3 blank
    cut_screen(picture, 1, screen, 150);     // from row 2, column 151: ten cells, then blanks
    EXPECT_EQ(screen[0], 'a' + (160 + 150) % 26);
    EXPECT_EQ(screen[18], 'a' + (160 + 159) % 26);
    EXPECT_EQ(screen[20], ' ');
    EXPECT_EQ(screen[21], 0x07);
    EXPECT_EQ(screen[160], ' ');
}

// A .BIN that is not a whole number of rows: the cells of the last row that
// are there are kept, the rest of it blank; half a cell is left out.
TEST(Bin, KeepsAPartialLastRow) {
    struct Case {
        const char* what;
        int cells;
        bool half_cell;
    };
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
            data += static_cast<char>(0x10 + n % 0x70);
        }
        if (c.half_cell) data += 'z';
        ArtPicture picture;
        ArtInfo info;
        Report report;
        ASSERT_TRUE(read_art(bytes_of(data), FileKind::bin, picture, info, report)) << report.error;
        EXPECT_EQ(picture.rows, (c.cells + 79) / 80);
        EXPECT_EQ(report.warnings.size(), c.half_cell ? 1u : 0u);
        ScreenCells screen;
        cut_screen(picture, 0, screen);
        for (int n = 0; n < c.cells; ++n) {
            EXPECT_EQ(screen[static_cast<std::size_t>(n * 2)], 'a' + n % 26) << "cell " << n;
            EXPECT_EQ(screen[static_cast<std::size_t>(n * 2 + 1)], 0x10 + n % 0x70) << "cell " << n;
        }
        for (int n = c.cells; n < 2000; ++n) {
            EXPECT_EQ(screen[static_cast<std::size_t>(n * 2)], ' ') << "cell " << n;
            EXPECT_EQ(screen[static_cast<std::size_t>(n * 2 + 1)], BlankAttribute) << "cell " << n;
        }
    }
}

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
    EXPECT_EQ(screen_count(picture), 2);
    ScreenCells screen;
    cut_screen(picture, 25, screen);  // row 26 first
    EXPECT_EQ(screen[0], '2');
    EXPECT_EQ(screen[2], '6');
    EXPECT_EQ(screen[1], 0x04);
    EXPECT_EQ(screen[5 * 160], ' ');  // past row 30: blank in 07h
    EXPECT_EQ(screen[5 * 160 + 1], 0x07);
}

}  // namespace
