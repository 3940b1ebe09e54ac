// The keys that change how the document is shown rather than where: the
// auto-scroll speed with its clamp at 0 and its reset, the text colour with
// its wrap-round and its reset, and the blink mode.
#include <gtest/gtest.h>

#include <vector>

#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "viewer_test_support.hpp"

namespace {

// Runs the viewer on an in-memory document with scripted keys and then reads the globals it leaves
// behind. The speed and colour tests walk tables of cases, each with a fresh ViewerDocument, the
// case's keys and a closing Esc that makes run_viewer return. The remaining tests check how the
// settings affect each other, when a new colour reaches the screen, and that the blink mode
// carries over from one run to the next.
constexpr KeyCode Esc = EscKey, Star = StarKey, Eight = EightKey, Minus = MinusKey,
                  Underscore = UnderscoreKey, Plus = PlusKey, Equals = EqualsKey, PadStar = KeypadStarKey,
                  Space = SpaceKey, F10 = F10Key, PadMinus = KeypadMinusKey, Left = LeftKey, Right = RightKey,
                  PadPlus = KeypadPlusKey;

struct SpeedCase {
    const char* what;
    std::int16_t interval;  // on entry
    std::vector<KeyCode> keys;
    int expected;
};

// The interval is a delay, so + and its fellows take 2 off and - adds 2. The clamp runs in every
// pass: from 1, + gives -1, raised to 0, and - then gives 2; a clamp left to the end of the run
// would give 1.
const SpeedCase SpeedCases[] = {
    {"1 and + gives 0, not -1", 1, {Plus}, 0},
    {"0 and = stays 0", 0, {Equals}, 0},
    {"- from 0 gives 2", 0, {Minus}, 2},
    {"the clamp comes before the next key", 1, {PadPlus, Minus}, 2},
    {"_ and keypad - slow it too", 5, {Underscore, PadMinus}, 9},
    {"faster by 2 each", 26, {Plus, Equals, PadPlus}, 20},
    {"8 restores the value on entry, not the one before", 10, {Minus, Minus, Eight}, 10},
    {"* restores it after speeding up", 10, {Plus, Plus, Star}, 10},
    {"keypad * restores it", 10, {PadPlus, PadStar}, 10},
    {"a reset then a change", 10, {Minus, Star, Plus}, 8},
    {"the slowest speed is held", 32766, {Minus, Minus}, 32767},
    {"and left again", 32767, {Minus, Plus}, 32765},
    {"a negative start raised at the end of the first pass", -7, {}, 0},
    {"and raised again after its reset", -7, {Minus, Star}, 0},
};

struct ColourCase {
    const char* what;
    std::int16_t attribute;  // the header's value
    std::vector<KeyCode> keys;
    int expected;
};

// Only the low four bits step, modulo 16, and the high four stay: C0h goes to CFh and then CEh,
// without borrowing from the background.
const ColourCase ColourCases[] = {
    {"Left from 0 gives 15", 0x10, {Left}, 0x1F},
    {"Right from 15 gives 0", 0x1F, {Right}, 0x10},
    {"bit 7 and the background kept going down", 0xC0, {Left, Left}, 0xCE},
    {"and going up", 0xFE, {Right, Right}, 0xF0},
    {"sixteen steps come round", 0x4A, std::vector<KeyCode>(16, Right), 0x4A},
    {"Space restores the header's colour", 0x1E, {Right, Right, Left, Right, Space}, 0x1E},
    {"Space with no change before", 0x2B, {Space}, 0x2B},
    {"only the low byte of the header counts", 0x0141, {Right}, 0x42},
    {"and Space gives it with the high byte 0", 0x0141, {Left, Space}, 0x41},
};

}  // namespace

TEST(ViewerSettings, SpeedKeysChangeTheIntervalAndStopAtZero) {
    for (const SpeedCase& test : SpeedCases) {
        SCOPED_TRACE(test.what);
        ViewerDocument document(5, 40, test.interval);
        script_reset();
        for (KeyCode key : test.keys) script_key(key);
        script_key(Esc);
        run_viewer(false);
        EXPECT_EQ(scroll_interval, test.expected);
        // The saved value stays as it was on entry, even a negative one, which is why a reset from
        // -7 has to be clamped again.
        EXPECT_EQ(viewer_state.saved_interval, test.interval);
    }
}

TEST(ViewerSettings, ColourKeysWrapTheForegroundAndSpaceRestoresIt) {
    for (const ColourCase& test : ColourCases) {
        SCOPED_TRACE(test.what);
        ViewerDocument document(5, 40, 10, test.attribute);
        script_reset();
        for (KeyCode key : test.keys) script_key(key);
        script_key(Esc);
        run_viewer(false);
        EXPECT_EQ(window_layout.text_attribute, test.expected);
        // The working copy and the layout's colour must agree when the viewer returns.
        EXPECT_EQ(viewer_state.working_attribute, test.expected);
    }
}

TEST(ViewerSettings, SpaceRestoresTheColourButNotTheSpeed) {
    ViewerDocument document(5, 40, 10, 0x1E);
    script_reset();
    // The speed goes from 10 to 12 and stays there, while the colour goes from 1Eh to 1Fh and
    // back.
    script_keys({Right, Minus, Space, Esc});
    run_viewer(false);
    EXPECT_EQ(window_layout.text_attribute, 0x1E);
    EXPECT_EQ(scroll_interval, 12);
}

TEST(ViewerSettings, ColourChangeShowsAtTheNextPass) {
    // The window is drawn in the new colour by the pass after the key.
    ViewerDocument document(5, 40, 10, 0x1E);
    script_reset();
    script_keys({Right, Esc});
    run_viewer(false);
    const auto attribute_at_window = [](const ScreenFrame& frame) {
        // A row takes 160 bytes, two per cell with the attribute second, so the window's first
        // cell has its attribute at 2 * 160 + 9 * 2 + 1 = 339.
        return frame.cells[(TestWindowTop - 1) * 160 + (TestWindowLeft - 1) * 2 + 1];
    };
    // With a single frame, front and back would be the same one.
    ASSERT_GE(script.frames.size(), 2u);
    EXPECT_EQ(attribute_at_window(script.frames.front()), 0x1E);
    EXPECT_EQ(attribute_at_window(script.frames.back()), 0x1F);
}

TEST(ViewerSettings, F10SwitchesBlinkingAndBrightBackgroundsBackAndForth) {
    for (std::uint8_t start : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(int{start});
        ViewerDocument document(5, 40);
        // This has to follow the document's constructor, which switches blinking on.
        set_blink_mode(start);
        script_reset();
        script_keys({F10, Esc});
        run_viewer(false);
        EXPECT_EQ(console.blink_enabled, 1 - start);
        ASSERT_FALSE(script.frames.empty());
        EXPECT_EQ(script.frames.back().blink_mode, 1 - start);

        // No new document is made here, so the second run starts from the mode the first one left:
        // from 0, the modes run 1, then 0, then 1.
        script_reset();
        script_keys({F10, F10, Esc});
        run_viewer(false);
        EXPECT_EQ(console.blink_enabled, 1 - start);  // toggled twice more from 1 - start
    }
}
