// When the viewer draws: before the first key, after every pass that read a
// keystroke (whatever it did), right after the shell, at each auto-scroll
// step; and never in an idle pass, which sleeps until the next key or tick.
#include <gtest/gtest.h>

#include <vector>

#include "pc/key_codes.hpp"
#include "viewer_test_support.hpp"

namespace {

constexpr KeyCode Esc = EscKey, F2 = F2Key, F5 = F5Key, F9 = F9Key, Home = HomeKey, Up = UpKey,
                  Right = RightKey, Down = DownKey, CtrlPgDn = CtrlPgDnKey;

}  // namespace

TEST(ViewerRedraw, WindowIsDrawnBeforeAnyKey) {
    ViewerDocument document(5, 40);
    script_reset();
    script_key(Esc, 5000);
    run_viewer(false);
    ASSERT_FALSE(script.frames.empty());
    EXPECT_EQ(script.frames.front().at_ns, 0);
    EXPECT_EQ(shown_top_line(script.frames.front()), 0);
    EXPECT_EQ(script_row_text(script.frames.front(), TestWindowTop + 5).substr(TestWindowLeft - 1, 20),
              "       -\xAF"
              "1\xAE-        ");
}

TEST(ViewerRedraw, IdlePassesDrawNothingAndSleepUntilTheKey) {
    // Ten idle seconds with auto-scroll off: one draw, one frame, and one
    // poll that sleeps until the key comes, not one a tick.
    ViewerDocument document(5, 40);
    script_reset();
    script_key(Esc, 10'000);
    run_viewer(false);
    EXPECT_EQ(viewer_state.windows_drawn, 1);
    EXPECT_EQ(script.frames.size(), 1u);
    EXPECT_EQ(script.polls, 1);
}

TEST(ViewerRedraw, AutoScrollPollsOnlyWhenAStepIsDue) {
    // Auto-scroll on at interval 26 for 30 seconds: a poll for each step
    // (every 27 ticks) and a few for the keys, not one a tick.
    ViewerDocument document(5, 400, 26);
    script_reset();
    script_key(F9, 0);
    script_key(Esc, 30'000);
    run_viewer(false);
    const std::int64_t ticks = ticks_at_virtual(30'000'000'000) - ticks_at_virtual(300'000'000);
    const std::int64_t steps = ticks / 27 + 1;
    EXPECT_GE(script.polls, steps);
    EXPECT_LE(script.polls, steps + 4);
}

TEST(ViewerRedraw, EveryKeyReadIsFollowedByOneRedraw) {
    // Up at the top, Home, two keys without a function (whose notices read
    // Right), the second a 0000h keystroke that peek_key gives as FFFFh, F5
    // on the first document: none changes the window, yet each pass that
    // read one is followed by a redraw, and idle seconds between them add
    // none.
    ViewerDocument document(5, 40, 10, 0x1E);
    script_reset();
    script_key(Up, 1000);
    script_key(Home, 2000);
    script_key(CtrlPgDn, 3000);
    script_key(Right, 3500);
    script_key(0x0000, 3700);
    script_key(Right, 3800);
    script_key(F5, 4000);
    script_key(Esc, 5000);
    run_viewer(false);
    EXPECT_EQ(viewer_state.windows_drawn, 1 + 5);
    EXPECT_EQ(window_layout.text_attribute, 0x1E);
}

TEST(ViewerRedraw, KeysTypedAheadAreHandledOnePerPassEachRedrawn) {
    ViewerDocument document(5, 40);
    script_reset();
    script_keys({Down, Down, Down, Esc});
    run_viewer(false);
    EXPECT_EQ(viewer_state.windows_drawn, 4);
    EXPECT_EQ(shown_top_lines(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ViewerRedraw, ShellIsFollowedByADrawAtOnce) {
    // The shell cannot start here (no interpreter is named): its message,
    // then the window drawn right after it and again in the next pass.
    QuietSideCommands quiet;
    ViewerDocument document(5, 40);
    script_reset();
    script_keys({Down, F2, Esc});
    run_viewer(false);
    EXPECT_EQ(viewer_state.windows_drawn, 1 + 1 + 2);
    EXPECT_EQ(shown_top_line(script.frames.back()), 1);
}

TEST(ViewerRedraw, AutoScrollDrawsOnlyAtItsSteps) {
    // Interval 26 over 100 ticks: the step in F9's pass and three more, each
    // drawn once, plus the draws at the start and after F9.
    ViewerDocument document(5, 40, 26);
    script_reset();
    script_key(F9);
    const std::int64_t first_step = ticks_at_virtual(300'000'000);
    script_key_at_tick(Esc, first_step + 100);
    run_viewer(false);
    EXPECT_EQ(viewer_state.top_line, 4);
    EXPECT_EQ(viewer_state.windows_drawn, 2 + 4);
}
