// The viewer's key table, key by key: what each KeyCode does to the window's
// position, the scroll speed, the text colour, the blink mode and the value
// the viewer gives back; and that every other code runs the notice.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "viewer/viewer_keys.hpp"
#include "viewer_test_support.hpp"

namespace {

constexpr KeyCode Esc = EscKey, F1 = F1Key, F6 = F6Key, F7 = F7Key, Left = LeftKey, Down = DownKey,
                  PgDn = PgDnKey, Minus = MinusKey;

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
    {EscKey, "Esc",      {},      10,  12,    0x1D,   1,     Esc},
    {StarKey, "*",        {},      10,  10,    0x1D,   1,     Esc},
    {EightKey, "8",        {},      10,  10,    0x1D,   1,     Esc},
    {MinusKey, "-",        {},      10,  14,    0x1D,   1,     Esc},
    {UnderscoreKey, "_",        {},      10,  14,    0x1D,   1,     Esc},
    {PlusKey, "+",        {},      10,  10,    0x1D,   1,     Esc},
    {EqualsKey, "=",        {},      10,  10,    0x1D,   1,     Esc},
    {KeypadStarKey, "keypad *", {},      10,  10,    0x1D,   1,     Esc},
    {SpaceKey, "Space",    {},      10,  12,    0x1E,   1,     Esc},
    {F1Key, "F1",       {Down},  10,  12,    0x1D,   1,     Esc},
    {F2Key, "F2",       {},      10,  12,    0x1D,   1,     Esc},
    {F5Key, "F5",       {},      10,  12,    0x1D,   1,     Esc},          // the first document: ignored
    {F6Key, "F6",       {},      10,  12,    0x1D,   1,     F6},
    {F7Key, "F7",       {F7},    10,  12,    0x1D,   1,     Esc},
    {F8Key, "F8",       {},      10,  12,    0x1D,   1,     Esc},
    {F9Key, "F9",       {},      11,  12,    0x1D,   1,     Esc},          // auto-scroll's first step
    {F10Key, "F10",      {},      10,  12,    0x1D,   0,     Esc},
    {HomeKey, "Home",     {},      0,   12,    0x1D,   1,     Esc},
    {UpKey, "Up",       {},      9,   12,    0x1D,   1,     Esc},
    {PgUpKey, "PgUp",     {},      5,   12,    0x1D,   1,     Esc},
    {KeypadMinusKey, "keypad -", {},      10,  14,    0x1D,   1,     Esc},
    {LeftKey, "Left",     {},      10,  12,    0x1C,   1,     Esc},
    {RightKey, "Right",    {},      10,  12,    0x1E,   1,     Esc},
    {KeypadPlusKey, "keypad +", {},      10,  10,    0x1D,   1,     Esc},
    {EndKey, "End",      {},      34,  12,    0x1D,   1,     Esc},
    {DownKey, "Down",     {},      11,  12,    0x1D,   1,     Esc},
    {PgDnKey, "PgDn",     {},      15,  12,    0x1D,   1,     Esc},
    // Codes outside the table show the notice, which reads the next key.
    {0x0000, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // peek_key gives FFFFh
    {CtrlPgDnKey, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Ctrl-PgDn
    {AltF1Key, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Alt-F1
    {0x011C, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Esc with another scan code
    {0x4838, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // keypad 8 with Num Lock
    {ShiftF7Key, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Shift-F7
    {EnterKey, nullptr,    {Down},  10,  12,    0x1D,   1,     Esc},          // Enter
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

        const KeyCode returned = run_viewer(false);

        EXPECT_EQ(returned, test.returned);
        EXPECT_EQ(viewer_state.top_line, test.top_line);
        EXPECT_EQ(scroll_interval, test.interval);
        EXPECT_EQ(window_layout.text_attribute, test.attribute);
        EXPECT_EQ(console.blink_enabled, test.blink);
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
    for (KeyCode opener : {F1, KeyCode{CtrlPgDnKey}}) {
        SCOPED_TRACE(key_label(opener));
        ViewerDocument document(5, 40);
        script_reset();
        script_keys({opener, Esc, F6});
        EXPECT_EQ(run_viewer(false), F6);
        EXPECT_TRUE(script.keys.empty());
    }
}
