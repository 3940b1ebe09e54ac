// The viewer's key table, key by key: what each KeyCode does to the window's
// position, the scroll speed, the text colour, the blink mode and the value
// the viewer gives back; and that every other code runs the notice.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "viewer/viewer_keys.hpp"
#include "viewer_test_support.hpp"

namespace {

constexpr KeyCode Esc = 0x011B, F1 = 0x3B00, F6 = 0x4000, F7 = 0x4100, Left = 0x4B00, Down = 0x5000,
                  PgDn = 0x5100, Minus = 0x0C2D;

struct KeyCase {
    KeyCode key;
    const char* name;              // the table's name for it; nullptr: not in the table
    std::vector<KeyCode> closers;  // keys that the command itself reads
    int top_line;
    int interval;
    int attribute;
    int blink;
    KeyCode returned;
};

// Every case starts from the same place, reached by PgDn, PgDn, - and Left:
// top_line 10, scroll_interval 12 (10 on entry), text_attribute 1Dh (1Eh on
// entry), blinking on. A Down that the command reads itself proves that the
// key was consumed: it would otherwise move the window to 11.
// clang-format off
const KeyCase KeyCases[] = {
    // key   name         closers  top  speed  colour  blink  returned
    {0x011B, "Esc",      {},      10,  12,    0x1D,   1,     Esc},
    {0x092A, "*",        {},      10,  10,    0x1D,   1,     Esc},
    {0x0938, "8",        {},      10,  10,    0x1D,   1,     Esc},
    {0x0C2D, "-",        {},      10,  14,    0x1D,   1,     Esc},
    {0x0C5F, "_",        {},      10,  14,    0x1D,   1,     Esc},
    {0x0D2B, "+",        {},      10,  10,    0x1D,   1,     Esc},
    {0x0D3D, "=",        {},      10,  10,    0x1D,   1,     Esc},
    {0x372A, "keypad *", {},      10,  10,    0x1D,   1,     Esc},
    {0x3920, "Space",    {},      10,  12,    0x1E,   1,     Esc},
    {0x3B00, "F1",       {Down},  10,  12,    0x1D,   1,     Esc},
    {0x3C00, "F2",       {},      10,  12,    0x1D,   1,     Esc},
    {0x3F00, "F5",       {},      10,  12,    0x1D,   1,     Esc},          // the first document: ignored
    {0x4000, "F6",       {},      10,  12,    0x1D,   1,     F6},
    {0x4100, "F7",       {F7},    10,  12,    0x1D,   1,     Esc},
    {0x4200, "F8",       {},      10,  12,    0x1D,   1,     Esc},
    {0x4300, "F9",       {},      11,  12,    0x1D,   1,     Esc},          // auto-scroll's first step
    {0x4400, "F10",      {},      10,  12,    0x1D,   0,     Esc},
    {0x4700, "Home",     {},      0,   12,    0x1D,   1,     Esc},
    {0x4800, "Up",       {},      9,   12,    0x1D,   1,     Esc},
    {0x4900, "PgUp",     {},      5,   12,    0x1D,   1,     Esc},
    {0x4A2D, "keypad -", {},      10,  14,    0x1D,   1,     Esc},
    {0x4B00, "Left",     {},      10,  12,    0x1C,   1,     Esc},
    {0x4D00, "Right",    {},      10,  12,    0x1E,   1,     Esc},
    {0x4E2B, "keypad +", {},      10,  10,    0x1D,   1,     Esc},
    {0x4F00, "End",      {},      34,  12,    0x1D,   1,     Esc},
    {0x5000, "Down",     {},      11,  12,    0x1D,   1,     Esc},
    {0x5100, "PgDn",     {},      15,  12,    0x1D,   1,     Esc},
    // Codes outside the table show the notice, which reads the next key.
    {0x0000, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // peek_key gives FFFFh
    {0x7600, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Ctrl-PgDn
    {0x6800, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Alt-F1
    {0x011C, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Esc with another scan code
    {0x4838, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // keypad 8 with Num Lock
    {0x5A00, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Shift-F7
    {0x1C0D, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Enter
    {0x4A00, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // keypad - without its character
};
// clang-format on

std::string key_label(KeyCode key) {
    char label[8];
    std::snprintf(label, sizeof label, "%04Xh", key);
    return label;
}

}  // namespace

TEST(ViewerKeys, EachKeyHasItsEffect) {
    QuietSideCommands quiet;
    for (const KeyCase& test : KeyCases) {
        SCOPED_TRACE(key_label(test.key) + " " + (test.name ? test.name : "not in the table"));
        ViewerDocument document(5, 40, 10, 0x1E);
        script_reset();
        script_keys({PgDn, PgDn, Minus, Left, test.key});
        for (KeyCode closer : test.closers) script_key(closer);
        if (test.returned == Esc && test.key != Esc) script_key(Esc);

        const KeyCode returned = run_viewer();

        EXPECT_EQ(returned, test.returned);
        EXPECT_EQ(viewer_state.top_line, test.top_line);
        EXPECT_EQ(scroll_interval, test.interval);
        EXPECT_EQ(window_layout.text_attribute, test.attribute);
        EXPECT_EQ(blink_enabled, test.blink);
        EXPECT_EQ(console.blink_mode, test.blink);
        EXPECT_EQ(current_document, 0);
        EXPECT_TRUE(script.keys.empty()) << "a key was left unread";
    }
}

TEST(ViewerKeys, TableHoldsExactlyTheListedCodesUnderTheirNames) {
    int listed = 0;
    for (const KeyCase& test : KeyCases) {
        const ViewerKey* key = find_viewer_key(test.key);
        if (test.name == nullptr) {
            // 0000h is in the table as "no keystroke"; a 0000h keystroke comes as FFFFh.
            if (test.key != 0x0000) {
                EXPECT_EQ(key, nullptr) << key_label(test.key);
            }
            continue;
        }
        ++listed;
        ASSERT_NE(key, nullptr) << key_label(test.key);
        EXPECT_STREQ(key->name, test.name);
    }
    EXPECT_EQ(listed, 27);
    int in_table = 0;
    for (int code = 0; code <= 0xFFFF; ++code) {
        if (find_viewer_key(static_cast<KeyCode>(code)) != nullptr) ++in_table;
    }
    EXPECT_EQ(in_table, 28);
    EXPECT_EQ(viewer_action(0x0000), ViewerAction::nothing);
    EXPECT_EQ(viewer_action(0xFFFF), ViewerAction::no_function);
}

TEST(ViewerKeys, HelpBoxAndNoticeConsumeTheKeyThatClosesThem) {
    // Esc closing the help box or the notice does not end the viewer; the
    // F6 after it does.
    for (KeyCode opener : {F1, KeyCode{0x7600}}) {
        SCOPED_TRACE(key_label(opener));
        ViewerDocument document(5, 40);
        script_reset();
        script_keys({opener, Esc, F6});
        EXPECT_EQ(run_viewer(), F6);
        EXPECT_TRUE(script.keys.empty());
    }
}
