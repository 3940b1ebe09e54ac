// The emulated console: teletype output with its control characters, the
// line-wrap increment, scrolling at the bottom, the console attribute, and
// the rectangles of Cells with their range rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "pc/console.hpp"
#include "test_support.hpp"

namespace {

// Columns and rows count from 1, as the console's cursor does. A row is 160 bytes, two per cell,
// character first: column 80 of row 1 is byte 158 and its attribute byte 159.
std::uint8_t char_at(int column, int row) { return screen_memory.cells[(row - 1) * 160 + (column - 1) * 2]; }
std::uint8_t attr_at(int column, int row) {
    return screen_memory.cells[(row - 1) * 160 + (column - 1) * 2 + 1];
}

struct ConsoleCase {
    const char* name;
    int start_column, start_row, line_wrap;
    const char* text;
    int column, row;       // cursor afterwards
    const char* row_text;  // the start of the cursor's row afterwards, or nullptr
};

// With wrap on, "abc" from column 79 puts a and b in columns 79 and 80, then c in column 1 of row
// 2, which leaves the cursor at column 2. With wrap off the row stays 1 and c lands in its first
// column.
const ConsoleCase ConsoleCases[] = {
    {"plain text moves the cursor", 1, 1, 1, "abc", 4, 1, "abc "},
    {"bell prints nothing", 1, 1, 1, "a\ab", 3, 1, "ab "},
    {"backspace moves left", 1, 1, 1, "abc\bX", 4, 1, "abX "},
    {"backspace stops at the edge", 1, 1, 1, "\b\bX", 2, 1, "X "},
    {"line feed keeps the column", 3, 1, 1, "\nX", 4, 2, "  X "},
    {"carriage return goes to the left edge", 5, 1, 1, "\rX", 2, 1, "X "},
    {"wrap on moves to the next row", 79, 1, 1, "abc", 2, 2, "c "},
    {"wrap off stays on the same row", 79, 1, 0, "abc", 2, 1, "c"},
};

}  // namespace

TEST(ConsolePrint, ControlCharactersAndWrap) {
    for (const ConsoleCase& c : ConsoleCases) {
        SCOPED_TRACE(c.name);
        reset_pc();
        reset_host();
        // The cursor is placed after the resets, which would otherwise undo it.
        console.cursor_column = c.start_column;
        console.cursor_row = c.start_row;
        // The value is the number of rows added at a wrap, so 0 keeps the text on its row.
        set_line_wrap(c.line_wrap);
        console_print(c.text);
        EXPECT_EQ(console.cursor_column, c.column);
        EXPECT_EQ(console.cursor_row, c.row);
        const std::string row = screen_row(c.row);
        // Only the start of the row is compared. A trailing space in the expected text also checks
        // that the cell after the text stayed blank.
        EXPECT_EQ(row.substr(0, std::strlen(c.row_text)), c.row_text);
    }
}

TEST(ConsolePrint, WrapOffOverwritesTheStartOfTheSameRow) {
    reset_pc();
    reset_host();
    set_line_wrap(0);
    console.cursor_column = 79;
    console_print("abc");
    EXPECT_EQ(char_at(79, 1), 'a');
    EXPECT_EQ(char_at(80, 1), 'b');
    EXPECT_EQ(char_at(1, 1), 'c');
    EXPECT_EQ(char_at(1, 2), ' ');
}

TEST(ConsolePrint, ScrollsUpBelowTheBottomRow) {
    reset_pc();
    reset_host();
    console_print("top");
    console.cursor_column = 1;
    console.cursor_row = 25;
    set_text_attr(0x1E);
    // The line feed on row 25 scrolls "last" up to row 24 and keeps the column at 5; the carriage
    // return then brings "new" to column 1.
    console_print("last\n\rnew");
    EXPECT_EQ(screen_row(24).substr(0, 5), "last ");
    EXPECT_EQ(screen_row(25).substr(0, 4), "new ");
    EXPECT_EQ(screen_row(1).substr(0, 4), "    ");  // "top" scrolled away
    EXPECT_EQ(attr_at(10, 25), 0x1E);               // the new row is blank in the console attribute
    EXPECT_EQ(console.cursor_row, 25);
}

TEST(ConsolePrint, WritesInTheConsoleAttribute) {
    reset_pc();
    reset_host();
    set_text_attr(0x30);
    console_print("x");
    EXPECT_EQ(attr_at(1, 1), 0x30);
    set_background(4);
    EXPECT_EQ(console.attribute, 0x40);
    set_text_attr(0x9E);
    // Only bits 4 to 6 change: 0x9E keeps 0x80 and 0x0E, and background 2 adds 0x20, giving 0xAE.
    set_background(2);
    EXPECT_EQ(console.attribute, 0xAE);  // foreground and bit 7 stay
}

TEST(Console, ClearScreenBlanksInTheAttributeAndHomesTheCursor) {
    reset_pc();
    reset_host();
    console_print("hello");
    // The attribute changes after the text is printed, so the loop shows that clearing uses the
    // current one.
    set_text_attr(0x17);
    clear_screen();
    for (int n = 0; n < 2000; ++n) {
        ASSERT_EQ(screen_memory.cells[2 * n], ' ');
        ASSERT_EQ(screen_memory.cells[2 * n + 1], 0x17);
    }
    EXPECT_EQ(console.cursor_column, 1);
    EXPECT_EQ(console.cursor_row, 1);
}

TEST(Console, TextModeResetsTheAttributeToTheStartupOneLessBitSeven) {
    reset_pc();
    reset_host();
    console.startup_attribute = 0x9F;
    set_text_attr(0x30);
    set_text_mode(3);
    EXPECT_EQ(console.attribute, 0x1F);
    EXPECT_EQ(query_video_mode(), 3);
}

namespace {

struct RegionCase {
    int left, top, right, bottom;
    bool copies;
};

// The refused rectangles break one rule each: left or top below 1, left past right, top past
// bottom, right past 80, bottom past 25. A single cell, even the last one, is accepted.
const RegionCase RegionCases[] = {
    {1, 1, 80, 25, true}, {11, 5, 74, 22, true}, {80, 25, 80, 25, true},
    {0, 1, 10, 1, false}, {1, 0, 10, 1, false},  {5, 1, 4, 1, false},
    {1, 5, 1, 4, false},  {1, 1, 81, 1, false},  {1, 1, 1, 26, false},
};

}  // namespace

TEST(Regions, SaveAndRestoreRowByRowWithinTheRangeRule) {
    for (const RegionCase& c : RegionCases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        reset_pc();
        reset_host();
        fill_guards();
        // Neighbouring bytes differ, and so do bytes one row apart (160 * 7 is 96 modulo 256), so
        // a copy shifted by a cell or a row shows.
        for (int i = 0; i < ScreenBytes; ++i) screen_memory.cells[i] = static_cast<std::uint8_t>(i * 7 + 1);
        // The 16 bytes past a full screen's 4000 let the check after the last saved byte work for
        // the whole screen too.
        std::vector<std::uint8_t> saved(4000 + 16, 0xEE);
        save_region(c.left, c.top, c.right, c.bottom, saved.data());
        if (!c.copies) {
            EXPECT_EQ(saved[0], 0xEE);
            restore_region(c.left, c.top, c.right, c.bottom, saved.data());
            for (int i = 0; i < ScreenBytes; ++i)
                ASSERT_EQ(screen_memory.cells[i], static_cast<std::uint8_t>(i * 7 + 1));
            continue;
        }
        // The saved rows are packed without gaps: 11,5 to 74,22 is 64 columns, so 128 bytes a row,
        // and 18 rows make 2304 bytes.
        const int width = (c.right - c.left + 1) * 2;
        const int rows = c.bottom - c.top + 1;
        for (int r = 0; r < rows; ++r)
            for (int b = 0; b < width; ++b)
                ASSERT_EQ(saved[r * width + b],
                          screen_memory.cells[(c.top - 1 + r) * 160 + (c.left - 1) * 2 + b]);
        EXPECT_EQ(saved[rows * width], 0xEE);  // nothing beyond the rectangle's bytes
        // Zeroing the screen first shows both that the rectangle comes back and that nothing
        // outside it is written.
        std::memset(screen_memory.cells, 0, ScreenBytes);
        restore_region(c.left, c.top, c.right, c.bottom, saved.data());
        for (int i = 0; i < ScreenBytes; ++i) {
            const int row = i / 160 + 1, column = (i % 160) / 2 + 1;
            const bool inside = row >= c.top && row <= c.bottom && column >= c.left && column <= c.right;
            ASSERT_EQ(screen_memory.cells[i], inside ? static_cast<std::uint8_t>(i * 7 + 1) : 0) << i;
        }
        EXPECT_TRUE(guards_intact());
    }
}

TEST(CopyBytes, MovesTowardsLowerAddressesSafely) {
    std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    // Source and destination overlap in bytes 2 and 3, which must be read before they are
    // overwritten; the last two bytes keep 5 and 6.
    copy_bytes(bytes, bytes + 2, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 6), (std::vector<std::uint8_t>{3, 4, 5, 6, 5, 6}));
}
