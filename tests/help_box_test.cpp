// The help box of F1: its 16 rows as a person reads them and their colours
// column by column, the drop shadow over the picture below and nothing else
// touched, the screen put back byte for byte, and the key that closes it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "pc/screen.hpp"
#include "vga/cp437.hpp"
#include "viewer_test_support.hpp"

namespace {

// The expected box is held as data: BoxPicture gives its glyphs and attribute_runs its colours,
// both in columns counted from 0 inside the box. The HelpBoxShown fixture runs show_help_box
// before each of its tests and keeps the last frame of that run, because the box has already
// closed when a test body starts and screen_memory should hold the picture again. Tests of the
// box's look therefore read `shown`, and the test of the restoring reads screen_memory. The last
// two tests arrange their own keys, one for the box alone and one for a run of the whole viewer.
constexpr KeyCode Esc = EscKey, F1 = F1Key, Down = DownKey;

// Screen columns and rows count from 1, so the box of 61 by 16 cells fills columns 11 to 71 and
// rows 5 to 20. Positions inside the box count from 0 and are added to these.
constexpr int BoxLeft = 11, BoxTop = 5;

// The box as the reader sees it, 61 glyphs a row.
const char* const BoxPicture[16] = {
    " ╔═════════════════════════════════════════════════════════╗ ",
    " ║ KORVEX AutoScroll Displayer     Press ANY KEY to go on  ║ ",
    " ╠════════════════════════════╤════════════════════════════╣ ",
    " ║ PgDn - Ahead 1 Page        │ F1  - This Help Box        ║ ",
    " ║ PgUp - Back 1 Page         │ F2  - DOS Shell            ║ ",
    " ║ ↑ ↓  - Scroll line-by-line │ F5  - Previous File        ║ ",
    " ║  ─►  - Text Color Increment│ F6  - Next File            ║ ",
    " ║  ◄─  - Text Color Decrement│ F7  - HIDE (Blank Screen)  ║ ",
    " ║ Spc  - Resume Initial Color│ F8  - PRINT Text           ║ ",
    " ║   +  - Faster AutoScroll   │ F9  - AutoScroll ON/OFF    ║ ",
    " ║   -  - Slower AutoScroll   │ F10 - Hi-Intensity ON/OFF  ║ ",
    " ║   *  - Resume Scroll Rate  │ ESC - Exit Program         ║ ",
    " ╚════════════════════════════╧════════════════════════════╝ ",
    " ┌────────────────────────────┬────────────────────────────┐ ",
    " │ KORVEX text presentations  │  Made by the KORVEX team   │ ",
    " └────────────────────────────┴────────────────────────────┘ ",
};

// Columns first ... last of a box row in one attribute.
struct AttributeRun {
    // Both ends are included; 0 is the blank column left of the frame and 60 the one right of it.
    int first, last;
    std::uint8_t attribute;
};

// The runs of a row must join without gap or overlap from column 0 to 60, which the attribute test
// checks as it walks them. The high half of an attribute is the background and the low half the
// foreground, so 0x1E is yellow on blue.
std::vector<AttributeRun> attribute_runs(int row) {
    if (row == 0 || row == 2 || row == 12) return {{0, 0, 0x1E}, {1, 59, 0x13}, {60, 60, 0x1E}};
    if (row == 1) {
        return {{0, 0, 0x1E},   {1, 2, 0x13},   {3, 29, 0x1A},  {30, 33, 0x13},
                {34, 34, 0x1A}, {35, 56, 0x17}, {57, 59, 0x13}, {60, 60, 0x1E}};
    }
    if (row >= 3 && row <= 11) {
        // Row 5, the one with the up and down arrows, differs from the other key rows only in this
        // blank left column.
        return {{0, 0, static_cast<std::uint8_t>(row == 5 ? 0x1F : 0x1E)},
                {1, 1, 0x13},
                {2, 7, 0x1E},
                {8, 8, 0x13},
                {9, 9, 0x1E},
                {10, 29, 0x1F},
                {30, 30, 0x13},
                {31, 35, 0x1E},
                {36, 36, 0x13},
                {37, 37, 0x1E},
                {38, 57, 0x1F},
                {58, 58, 0x1E},
                {59, 59, 0x13},
                {60, 60, 0x1E}};
    }
    return {{0, 59, 0x19}, {60, 60, static_cast<std::uint8_t>(row == 15 ? 0x1A : 0x19)}};
}

// The glyphs of columns first ... last of a screen row.
std::string glyphs(const std::uint8_t* cells, int row, int first, int last) {
    std::string text;
    // Row 5, column 11 starts at byte 4 * 160 + 10 * 2 = 660. Only the character byte is read; the
    // attribute is the byte after it.
    for (int column = first; column <= last; ++column)
        append_glyph(text, cells[(row - 1) * 160 + (column - 1) * 2]);
    return text;
}

std::size_t glyph_count(const std::string& utf8) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so a frame glyph of three
    // bytes counts once.
    for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
    return count;
}

bool in_box(int column, int row) {
    return column >= BoxLeft && column <= BoxLeft + 60 && row >= BoxTop && row <= BoxTop + 15;
}
// The shadow is the box moved two columns right and one row down, less what the box itself covers:
// 61 cells in row 21 and two in each of rows 6 to 20.
bool in_shadow(int column, int row) {
    return (row == 21 && column >= 13 && column <= 73) ||
           (row >= 6 && row <= 20 && (column == 72 || column == 73));
}

// A picture whose every Cell differs from its neighbours and from the
// shadow's attribute, over the whole screen.
ScreenImage busy_picture() {
    // The attributes run from 0x20 to 0x6F, so none equals the shadow's 0x08 or one of the box's
    // 0x1_ values, and a cell that was wrongly left alone or wrongly painted shows.
    return make_image([](int n) {
        return std::pair<std::uint8_t, std::uint8_t>(static_cast<std::uint8_t>('a' + n % 26),
                                                     static_cast<std::uint8_t>(0x20 + n % 0x50));
    });
}

// The help box shown over the busy picture, closed by Esc; `shown` is the
// screen while the box waited for its key.
struct HelpBoxShown : testing::Test {
    void SetUp() override {
        reset_pc();
        reset_host();
        select_video_buffer();
        script_reset();
        std::memcpy(screen_memory.cells, before.data(), ScreenBytes);
        fill_guards();
        // The key must be scripted before the call, which returns only once it has read one.
        script_key(Esc);
        show_help_box();
        // A fatal failure here makes the framework skip the test body, so no test reads an empty
        // `shown`.
        ASSERT_FALSE(script.frames.empty());
        shown = script.frames.back();
    }
    const ScreenImage before = busy_picture();
    ScreenFrame shown{};
};

}  // namespace

TEST_F(HelpBoxShown, ReadsAsItsPictureRowByRow) {
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE("box row " + std::to_string(row));
        // This checks the expected table itself, so that a mistyped row is not taken for a fault
        // of the box.
        ASSERT_EQ(glyph_count(BoxPicture[row]), 61u);
        EXPECT_EQ(glyphs(shown.cells.data(), BoxTop + row, BoxLeft, BoxLeft + 60), BoxPicture[row]);
    }
}

TEST_F(HelpBoxShown, EveryCellHasTheAttributeOfItsColumn) {
    for (int row = 0; row < 16; ++row) {
        int next_column = 0;
        for (const AttributeRun& run : attribute_runs(row)) {
            ASSERT_EQ(run.first, next_column) << "box row " << row;
            for (int column = run.first; column <= run.last; ++column) {
                const int offset = (BoxTop + row - 1) * 160 + (BoxLeft + column - 1) * 2;
                EXPECT_EQ(shown.cells[offset + 1], run.attribute)
                    << "box row " << row << ", column " << column;
            }
            next_column = run.last + 1;
        }
        ASSERT_EQ(next_column, 61) << "box row " << row;
    }
}

// Each half is 28 columns wide, from 2 to 29 and from 31 to 58. An odd blank goes to the right:
// the 25 letters and spaces of the left credit have 1 blank before them and 2 after.
TEST_F(HelpBoxShown, TheCreditsAreCentredInTheirHalves) {
    for (int first : {2, 31}) {
        const std::string half =
            glyphs(shown.cells.data(), BoxTop + 14, BoxLeft + first, BoxLeft + first + 27);
        const std::size_t text_start = half.find_first_not_of(' ');
        ASSERT_NE(text_start, std::string::npos);
        const std::size_t blanks_after = half.size() - 1 - half.find_last_not_of(' ');
        // The difference is unsigned: with fewer blanks after the text than before it, it wraps to
        // a huge number and fails too.
        EXPECT_LE(blanks_after - text_start, 1u) << half;
        EXPECT_LE(text_start, blanks_after) << half;
    }
}

TEST_F(HelpBoxShown, ShadowDarkensExactlyItsCellsAndKeepsTheirCharacters) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (in_box(column, row)) continue;
            const int offset = (row - 1) * 160 + (column - 1) * 2;
            EXPECT_EQ(shown.cells[offset], before[offset]) << column << "," << row;
            const std::uint8_t attribute = in_shadow(column, row) ? 0x08 : before[offset + 1];
            EXPECT_EQ(shown.cells[offset + 1], attribute) << column << "," << row;
        }
    }
}

TEST_F(HelpBoxShown, TheScreenIsPutBackByteForByte) {
    EXPECT_EQ(std::memcmp(screen_memory.cells, before.data(), ScreenBytes), 0);
    EXPECT_TRUE(guards_intact());
    EXPECT_TRUE(script.keys.empty());  // Esc was read, and nothing more
    EXPECT_EQ(keyboard_buffer.count, 0);
}

TEST(HelpBox, AKeyAlreadyWaitingClosesItAtOnce) {
    reset_pc();
    reset_host();
    select_video_buffer();
    script_reset();
    keyboard_buffer_put(Down);
    show_help_box();  // no key is scripted: waiting for one would fail
    EXPECT_EQ(keyboard_buffer.count, 0);
    // The scripted clock has not moved, so the box did not wait before taking the key.
    EXPECT_EQ(script.clock.now_ns, 0);
    EXPECT_EQ(script.frames.size(), 1u);
}

TEST(HelpBox, EscClosesTheBoxAndTheViewerGoesOn) {
    ViewerDocument document(5, 40);
    script_reset();
    script_keys({F1, Esc, Down, Esc});
    EXPECT_EQ(run_viewer(false), Esc);
    // Had the first Esc reached the viewer as well, it would have ended there with Down unread.
    EXPECT_EQ(viewer_state.top_line, 1);  // Down after the box was a key of the viewer
    bool box_shown = false;
    for (const ScreenFrame& frame : script.frames) {
        box_shown |= glyphs(frame.cells.data(), BoxTop, BoxLeft, BoxLeft + 60) == BoxPicture[0];
    }
    EXPECT_TRUE(box_shown);
    // The box must also be gone from the last frame, not merely have been shown in an earlier one.
    EXPECT_NE(glyphs(script.frames.back().cells.data(), BoxTop, BoxLeft, BoxLeft + 60), BoxPicture[0]);
}
