// The notice for a key without a function: its 49 Cells centred on the
// bottom row in their colours, the rest of the row and of the screen
// untouched, the row put back, and the key that closes it doing nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "pc/screen.hpp"
#include "viewer_test_support.hpp"

namespace {

constexpr KeyCode Esc = EscKey, F1 = F1Key, LetterA = LetterAKey;

const std::string NoticeText = " Key pressed has no function, press F1 for help. ";

std::string row_text(const std::uint8_t* cells, int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column)
        text += static_cast<char>(cells[(row - 1) * 160 + (column - 1) * 2]);
    return text;
}

ScreenImage busy_picture() {
    return make_image([](int n) {
        return std::pair<std::uint8_t, std::uint8_t>(static_cast<std::uint8_t>('A' + n % 26),
                                                     static_cast<std::uint8_t>(0x10 + n % 0x60));
    });
}

}  // namespace

TEST(NoFunctionNotice, ShowsCentredOnTheBottomRowAndPutsTheRowBack) {
    reset_pc();
    reset_host();
    select_video_buffer();
    script_reset();
    const ScreenImage before = busy_picture();
    std::memcpy(screen_memory.cells, before.data(), ScreenBytes);
    fill_guards();
    script_key(Esc);
    show_no_function_notice();

    ASSERT_EQ(script.frames.size(), 1u);
    const ScreenFrame& shown = script.frames.back();
    EXPECT_EQ(row_text(shown.cells.data(), 25, 16, 64), NoticeText);
    for (int column = 16; column <= 64; ++column) {
        const std::uint8_t attribute = (column == 16 || column == 64) ? 0xCF : 0xCE;
        EXPECT_EQ(shown.cells[24 * 160 + (column - 1) * 2 + 1], attribute) << "column " << column;
    }
    // Columns 1-15 and 65-80 of the row, and every other row, untouched.
    for (int offset = 0; offset < ScreenBytes; ++offset) {
        const int column = offset % 160 / 2 + 1;
        if (offset / 160 == 24 && column >= 16 && column <= 64) continue;
        EXPECT_EQ(shown.cells[offset], before[offset]) << "byte " << offset;
    }
    EXPECT_EQ(std::memcmp(screen_memory.cells, before.data(), ScreenBytes), 0);
    EXPECT_TRUE(guards_intact());
}

TEST(NoFunctionNotice, TableEndsWithItsZeroByteAndHoldsNoOtherZero) {
    // The notice's length is found by counting up to its zero byte.
    EXPECT_EQ(NoFunctionNotice.size(), 99u);
    EXPECT_EQ(NoFunctionNotice[98], 0);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(NoFunctionNotice.data())), 98u);
}

TEST(NoFunctionNotice, F1WhileItShowsClosesItWithoutOpeningTheHelpBox) {
    ViewerDocument document(5, 40);
    script_reset();
    script_keys({LetterA, F1, Esc});
    EXPECT_EQ(run_viewer(false), Esc);  // the notice took F1; Esc was the viewer's
    bool notice_shown = false, box_shown = false;
    for (const ScreenFrame& frame : script.frames) {
        notice_shown |= row_text(frame.cells.data(), 25, 16, 64) == NoticeText;
        box_shown |= frame.cells[4 * 160 + 11 * 2] == 0xC9;  // the box's corner at column 12, row 5
    }
    EXPECT_TRUE(notice_shown);
    EXPECT_FALSE(box_shown);
    EXPECT_NE(row_text(script.frames.back().cells.data(), 25, 16, 64), NoticeText);
}
