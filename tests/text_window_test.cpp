// Drawing the text window: the entries cell by cell in the window's colour,
// line ends turned into blanks in the entries themselves, the page number
// and its centred indicator, and windows that reach beyond the screen
// drawing only the cells that lie on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"
#include "test_support.hpp"
#include "vga/shown_text.hpp"
#include "viewer/viewer.hpp"

namespace {

// Cell n of the screen before drawing: a letter and an attribute that no
// window in these tests uses.
std::uint8_t pattern_character(int n) { return static_cast<std::uint8_t>('a' + n % 26); }
std::uint8_t pattern_attribute(int n) { return static_cast<std::uint8_t>(0x70 | n % 7); }

int cell_index(int column, int row) { return (row - 1) * ScreenColumns + (column - 1); }

// `count` characters of screen row `row` from `column` on.
std::string row_text(int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) {
        text += static_cast<char>(screen_memory.cells[cell_index(c, row) * 2]);
    }
    return text;
}

struct Rectangle {
    int left, top, right, bottom;  // 1-based, inclusive
};

class TextWindow : public ::testing::Test {
protected:
    void SetUp() override {
        reset_pc();
        reset_host();
        VideoBuffer = screen_memory.cells;
        fill_guards();
        for (int n = 0; n < ScreenColumns * ScreenRows; ++n) {
            screen_memory.cells[n * 2] = pattern_character(n);
            screen_memory.cells[n * 2 + 1] = pattern_attribute(n);
        }
    }
    void TearDown() override {
        EXPECT_TRUE(guards_intact());
        release_line_table();
    }

    // Loads a document from its file bytes, as the document loop does.
    void load(const std::string& bytes) {
        ASSERT_EQ(load_text_document(dir.write("DOC.DET", bytes).c_str()), 1);
    }

    // Puts these texts into the LineTable as heap entries of their own.
    static void put_entries(const std::vector<std::string>& texts) {
        line_count = 0;
        for (const std::string& text : texts) {
            char* entry = static_cast<char*>(std::malloc(text.size() + 1));
            std::memcpy(entry, text.c_str(), text.size() + 1);
            LineTable[line_count++] = entry;
        }
    }

    static void set_layout(int rows, int width, int top, int left, int attribute = 0x1E) {
        window_layout = WindowLayout{.window_rows = static_cast<std::int16_t>(rows),
                                     .window_width = static_cast<std::int16_t>(width),
                                     .window_top = static_cast<std::int16_t>(top),
                                     .window_left = static_cast<std::int16_t>(left),
                                     .text_attribute = static_cast<std::int16_t>(attribute),
                                     .bright_background = 0,
                                     .reserved = 0};
    }

    // Every cell inside `drawn` has the attribute; every cell outside it is
    // as it was before drawing.
    static void expect_only_drawn(const Rectangle& drawn, std::uint8_t attribute) {
        for (int row = 1; row <= ScreenRows; ++row) {
            for (int column = 1; column <= ScreenColumns; ++column) {
                const int n = cell_index(column, row);
                const bool inside =
                    column >= drawn.left && column <= drawn.right && row >= drawn.top && row <= drawn.bottom;
                if (inside) {
                    ASSERT_EQ(screen_memory.cells[n * 2 + 1], attribute) << column << "," << row;
                } else {
                    ASSERT_EQ(screen_memory.cells[n * 2], pattern_character(n)) << column << "," << row;
                    ASSERT_EQ(screen_memory.cells[n * 2 + 1], pattern_attribute(n)) << column << "," << row;
                }
            }
        }
    }

    TempDir dir;
};

const std::string Indicator1 =
    "-\xAF"
    "1\xAE-";

}  // namespace

TEST_F(TextWindow, DrawsTheExampleWindowCellByCell) {
    load("3,20,5,10,30,0,0\nAlpha\nBeta\nGamma\nDelta\nEpsilon\nZeta\nEta\n");
    ASSERT_EQ(window_layout.text_attribute, 0x1E);
    struct Case {
        std::int16_t top_line;
        std::vector<std::string> rows;  // screen rows 5 to 8, columns 10 to 29
    };
    const Case cases[] = {
        {0,
         {"Alpha" + std::string(15, ' '), "Beta" + std::string(16, ' '), "Gamma" + std::string(15, ' '),
          std::string(7, ' ') + Indicator1 + std::string(8, ' ')}},
        {1,
         {"Beta" + std::string(16, ' '), "Gamma" + std::string(15, ' '), "Delta" + std::string(15, ' '),
          std::string(7, ' ') +
              "-\xAF"
              "2\xAE-" +
              std::string(8, ' ')}},
        {4,
         {"Epsilon" + std::string(13, ' '), "Zeta" + std::string(16, ' '), "Eta" + std::string(17, ' '),
          std::string(7, ' ') +
              "-\xAF"
              "3\xAE-" +
              std::string(8, ' ')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top_line);
        draw_window(c.top_line);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(row_text(5 + k, 10, 20), c.rows[k]) << "row " << 5 + k;
        expect_only_drawn({10, 5, 29, 8}, 0x1E);
    }
    // The line feeds of the entries drawn are blanks from now on.
    EXPECT_EQ(std::string(LineTable[0]), "Alpha" + std::string(15, ' '));
    EXPECT_EQ(std::string(LineTable[4]), "Epsilon" + std::string(13, ' '));
}

TEST_F(TextWindow, PageNumberCountsTopLineZeroAloneAsPageOne) {
    put_entries(std::vector<std::string>(16, std::string(20, ' ')));
    struct Case {
        int rows;
        std::vector<int> pages;  // for top_line 0, 1, 2, ...
    };
    const Case cases[] = {
        {3, {1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5}},
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {7, {1, 2, 2, 2, 2, 2, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        set_layout(c.rows, 20, 1, 1);
        for (std::size_t top_line = 0; top_line < c.pages.size(); ++top_line) {
            SCOPED_TRACE(testing::Message() << c.rows << " rows, top_line " << top_line);
            draw_window(static_cast<std::int16_t>(top_line));
            const std::string indicator = row_text(1 + c.rows, 1, 20);
            const std::string number = std::to_string(c.pages[top_line]);
            EXPECT_EQ(indicator.substr(7, number.size() + 4), "-\xAF" + number + "\xAE-");
        }
    }
}

TEST_F(TextWindow, IndicatorIsCentredWithTheOddBlankToTheRight) {
    put_entries(std::vector<std::string>(12, std::string(30, ' ')));
    const std::string Indicator10 =
        "-\xAF"
        "10\xAE-";
    struct Case {
        int width;
        std::int16_t top_line;  // one row: page top_line + 1
        std::string line;
    };
    const Case cases[] = {
        {20, 0, std::string(7, ' ') + Indicator1 + std::string(8, ' ')},   // odd difference
        {20, 9, std::string(7, ' ') + Indicator10 + std::string(7, ' ')},  // even difference
        {5, 0, Indicator1},                                                // the text alone
        {6, 0, Indicator1 + " "},                                          // one spare blank
        {7, 0, " " + Indicator1 + " "},
        {6, 9, Indicator10},
        {9, 9, " " + Indicator10 + "  "},
        // A window narrower than the text shows the text's first characters.
        {4, 0, Indicator1.substr(0, 4)},
        {5, 9, Indicator10.substr(0, 5)},
        {1, 0, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", page " << c.top_line + 1);
        SetUp();
        set_layout(1, c.width, 10, 30, 0x4F);
        draw_window(c.top_line);
        EXPECT_EQ(row_text(11, 30, c.width), c.line);
        expect_only_drawn({30, 10, 30 + c.width - 1, 11}, 0x4F);
    }
}

TEST_F(TextWindow, LineEndsBecomeBlanksOnlyWithinTheWindowAndStayBlank) {
    put_entries({"a\rb\nc\nd\r", "one\n  "});
    set_layout(2, 5, 1, 1);
    draw_window(0);
    EXPECT_EQ(row_text(1, 1, 5), "a b c");
    EXPECT_EQ(row_text(2, 1, 5), "one  ");
    EXPECT_EQ(std::string(LineTable[0]), "a b c\nd\r");  // the ones further on stay
    EXPECT_EQ(std::string(LineTable[1]), "one   ");
    draw_window(0);
    EXPECT_EQ(row_text(1, 1, 5), "a b c");
    EXPECT_EQ(std::string(LineTable[0]), "a b c\nd\r");
}

TEST_F(TextWindow, AnEntryLongerThanTheWindowShowsItsFirstCharacters) {
    load("1,4,2,3,112,0,0\nabcdefghij\n");
    draw_window(0);
    EXPECT_EQ(row_text(2, 3, 4), "abcd");
    EXPECT_EQ(std::string(LineTable[0]), "abcdefghij\n");
    expect_only_drawn({3, 2, 6, 3}, 0x70);
}

TEST_F(TextWindow, ControlCharactersGoIntoTheirCellsInTheAttributesLowByte) {
    put_entries({std::string("\t\x01\x1A\xFF ", 5)});
    set_layout(1, 5, 1, 1, 0x7F1E);  // only the low byte is the attribute
    draw_window(0);
    EXPECT_EQ(row_text(1, 1, 5), std::string("\t\x01\x1A\xFF ", 5));
    expect_only_drawn({1, 1, 5, 2}, 0x1E);
}

TEST_F(TextWindow, OnlyTheCellsOnTheScreenAreDrawn) {
    struct Case {
        const char* name;
        int rows, width, top, left;
        Rectangle drawn;  // the part on the screen
    };
    const Case cases[] = {
        {"past the right edge and the bottom", 3, 10, 24, 75, {75, 24, 80, 25}},
        {"past the left edge and the top", 3, 10, -1, -3, {1, 1, 6, 2}},
        {"wider than the screen", 2, 200, 10, -50, {1, 10, 80, 12}},
        {"wholly below the screen", 2, 10, 26, 1, {0, 0, -1, -1}},
        {"wholly right of the screen", 2, 10, 1, 81, {0, 0, -1, -1}},
        {"far off in every direction", 2, 32767, 32000, -32768, {0, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        put_entries({"0123456789\n", "ABCDEFGHIJ\n", "abc\n"});
        set_layout(c.rows, c.width, c.top, c.left, 0x2A);
        draw_window(0);
        expect_only_drawn(c.drawn, 0x2A);
        EXPECT_TRUE(guards_intact());
        release_line_table();
    }
}

TEST_F(TextWindow, AWindowPartlyOffTheScreenShowsTheRightPartOfEachRow) {
    put_entries({"0123456\n", "ABCDEFG\n", "abcdefghij\n"});
    set_layout(3, 10, -1, -3);  // rows -1 to 1, indicator on row 2; columns -3 to 6
    draw_window(0);
    EXPECT_EQ(row_text(1, 1, 6), "efghij");
    EXPECT_EQ(row_text(2, 1, 6), "1\xAE-   ");  // the indicator from its fifth character
    // Rows above the screen still have their line ends blanked, as drawn.
    EXPECT_EQ(std::string(LineTable[0]), "0123456 ");
    EXPECT_EQ(std::string(LineTable[1]), "ABCDEFG ");
    EXPECT_EQ(std::string(LineTable[2]), "abcdefghij\n");  // the line feed is the 11th character
}

// An entry holds no blanks past what can be seen; a window reaching far to
// the left shows the same cells as if it held all of them.
TEST_F(TextWindow, AWideWindowShowsBlanksPastTheEndOfItsEntries) {
    const std::string eighty = std::string(40, '-') + std::string(40, '=');
    load("1,200,3,-39,7,0,0\n" + eighty + "\nshort\n");
    draw_window(0);
    EXPECT_EQ(row_text(3, 1, 80), std::string(40, '=') + std::string(40, ' '));
    // The indicator: 97 leading blanks put its text at columns 58 to 62.
    EXPECT_EQ(row_text(4, 1, 80), std::string(57, ' ') + Indicator1 + std::string(18, ' '));
    expect_only_drawn({1, 3, 80, 4}, 0x07);
}

// A window of more rows than the table holds entries: the rows beyond the
// table are blank, as the blank entries that would fill them.
TEST_F(TextWindow, RowsBeyondTheTableAreBlank) {
    load("5000,20,-4990,1,7,0,0\nhello\n");
    ASSERT_EQ(line_count, 4000);
    draw_window(0);
    for (int row = 1; row <= 9; ++row) EXPECT_EQ(row_text(row, 1, 20), std::string(20, ' ')) << row;
    EXPECT_EQ(row_text(10, 1, 20), std::string(7, ' ') + Indicator1 + std::string(8, ' '));
    expect_only_drawn({1, 1, 20, 10}, 0x07);
}

// What a host reads out of the window: the lines of the entries its rows on
// the screen show, whole however the window cuts them, through the code page
// 437 chart, without the indicator, each line's trailing blanks and the
// trailing blank rows.
TEST_F(TextWindow, WindowTextIsTheWholeLinesItsRowsOnTheScreenShow) {
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        int rows, width, top, left;
        std::int16_t top_line;
        const char* text;
    };
    const std::string cut(LineReadLimit, 'x');  // an entry the loader cut: its line goes on
    const Case cases[] = {
        {"rows as drawn", {"one  \n", "two\n", "three\n"}, 2, 10, 5, 5, 0, "one\ntwo"},
        {"from the top line", {"one\n", "two\n", "three\n"}, 2, 10, 5, 5, 1, "two\nthree"},
        {"a blank row inside kept, trailing ones left out",
         {"a\n", "\n", "b\n", "\n", "\n"},
         5,
         10,
         1,
         1,
         0,
         "a\n\nb"},
        {"a line wider than the window, whole", {"0123456789\n"}, 1, 4, 1, 1, 0, "0123456789"},
        {"code page 437 glyphs", {"\xB0\xDB\x01 \x0E\xE1\n"}, 1, 10, 1, 1, 0, "░█☺ ♫ß"},
        {"past the left edge and the top: whole lines of the rows on the screen",
         {"0123456\n", "ABCDEFG\n", "abcdefghij\n"},
         3,
         10,
         -1,
         -3,
         0,
         "abcdefghij"},
        {"past the right edge and the bottom",
         {"0123456789\n", "ABCDEFGHIJ\n"},
         3,
         10,
         24,
         75,
         0,
         "0123456789\nABCDEFGHIJ"},
        {"wholly off the screen", {"0123456789\n"}, 2, 10, 26, 1, 0, ""},
        {"nothing but blanks", {"   \n", "\n"}, 2, 10, 1, 1, 0, ""},
        {"a line the loader cut, one line again",
         {cut, "yz\n", "next\n"},
         3,
         20,
         1,
         1,
         0,
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxyz\nnext"},
        {"an 80-character line and the entry of its line end",
         {cut, "\r\n", "next\n"},
         3,
         20,
         1,
         1,
         0,
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\nnext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        put_entries(c.entries);
        set_layout(c.rows, c.width, c.top, c.left);
        draw_window(c.top_line);
        std::string text = "kept|";
        append_window_lines(text, window_entries(c.top_line));
        EXPECT_EQ(text, std::string("kept|") + c.text);
        release_line_table();
    }
}

// After a scroll only the lines that came in are told; the same window
// again tells none; a jump tells them all.
TEST_F(TextWindow, OnlyTheLinesAScrollBringsInAreNew) {
    put_entries({"l0\n", "l1\n", "l2\n", "l3\n", "l4\n", "l5\n", "l6\n", "l7\n", "l8\n", "l9\n"});
    set_layout(3, 10, 2, 2);
    struct Step {
        const char* name;
        std::int16_t top_line;
        const char* told;
    };
    const Step steps[] = {
        {"the first window: all of it", 0, "l0\nl1\nl2"},
        {"drawn again (a colour key): none", 0, ""},
        {"a line on: the one new line", 1, "l3"},
        {"two lines on", 3, "l4\nl5"},
        {"a line back: the one above", 2, "l2"},
        {"a page on, no line shared: all", 5, "l5\nl6\nl7"},
        {"a page back", 2, "l2\nl3\nl4"},
    };
    WindowEntries told{0, 0};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const WindowEntries shown = window_entries(step.top_line);
        std::string text;
        append_window_lines(text, entries_not_told(shown, told));
        EXPECT_EQ(text, step.told);
        told = shown;
    }
    release_line_table();
}
