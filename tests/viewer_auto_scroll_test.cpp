// Auto-scroll on the virtual clock: F9's pause and the step in its own pass,
// one step every scroll_interval + 1 ticks, keys and steps in one pass, the
// stop at the end of the text, speed changes and the midnight wrap.
#include <gtest/gtest.h>

#include <vector>

#include "pc/key_codes.hpp"
#include "viewer_test_support.hpp"

namespace {

constexpr KeyCode Esc = EscKey, Minus = MinusKey, Plus = PlusKey, F6 = F6Key, F9 = F9Key, Down = DownKey;

constexpr std::int64_t PauseNs = 300'000'000;  // F9's pause

std::int64_t ms_at_tick(std::int64_t tick) { return tick_start_virtual_ns(tick) / 1'000'000; }

}  // namespace

TEST(ViewerAutoScroll, F9PausesThenStepsInTheSamePass) {
    ViewerDocument document(5, 40, 26);
    script_reset();
    script_key(F9);
    const std::int64_t first_step = ticks_at_virtual(PauseNs);
    script_key_at_tick(Esc, first_step + 26);  // one tick short of the second step
    run_viewer(false);
    ASSERT_EQ(script.waits.size(), 1u);
    EXPECT_EQ(script.waits[0].milliseconds, 300);
    EXPECT_EQ(script.waits[0].at_ns, 0);
    EXPECT_EQ(viewer_state.last_step_ticks, first_step);
    EXPECT_EQ(viewer_state.top_line, 1);
    EXPECT_EQ(shown_tops(), (std::vector<ShownTop>{{0, 0}, {1, 300}}));
}

TEST(ViewerAutoScroll, StepsEveryIntervalPlusOneTicks) {
    for (const std::int16_t interval : {std::int16_t{0}, std::int16_t{1}, std::int16_t{2}, std::int16_t{7}}) {
        SCOPED_TRACE(interval);
        ViewerDocument document(5, 40, interval);
        script_reset();
        script_key(F9);
        const std::int64_t first_step = ticks_at_virtual(PauseNs);
        const std::int64_t period = interval + 1;
        // Esc 10 ms after the fourth step, well before the fifth.
        script_key_at_tick(Esc, first_step + 4 * period);
        script.keys.back().at_ns += 10'000'000;
        run_viewer(false);
        std::vector<ShownTop> expected = {{0, 0}, {1, 300}};
        for (int step = 1; step <= 4; ++step)
            expected.push_back({1 + step, ms_at_tick(first_step + step * period)});
        EXPECT_EQ(shown_tops(), expected);
        EXPECT_EQ(viewer_state.top_line, 5);
        EXPECT_EQ(viewer_state.auto_scroll, 1);
    }
}

TEST(ViewerAutoScroll, StopsByItselfAtTheLastStartLine) {
    // 10 entries in 5 rows: the last start line is 4. After it nothing steps
    // or draws; F9 there gives the pause, one step that stays, and off again.
    ViewerDocument document(5, 10, 0);
    script_reset();
    script_key(F9);
    script_key(F9, 2000);
    script_key(Esc, 3000);
    run_viewer(false);
    EXPECT_EQ(viewer_state.top_line, 4);
    EXPECT_EQ(viewer_state.auto_scroll, 0);
    const std::int64_t first_step = ticks_at_virtual(PauseNs);
    EXPECT_EQ(shown_tops(), (std::vector<ShownTop>{{0, 0},
                                                   {1, 300},
                                                   {2, ms_at_tick(first_step + 1)},
                                                   {3, ms_at_tick(first_step + 2)},
                                                   {4, ms_at_tick(first_step + 3)}}));
    // First draw, F9's step and the draw after it, three more steps; then
    // the second F9's step and the draw after it.
    EXPECT_EQ(viewer_state.windows_drawn, 1 + 2 + 3 + 2);
    EXPECT_EQ(script.waits.size(), 2u);
}

// Keys during auto-scroll, at ticks counted from the first step (T, after
// F9's pause): the steps shown, each at the tick it is drawn in, and the
// interval and the last step's tick they leave.
TEST(ViewerAutoScroll, KeysBetweenStepsMoveTheStepsAsTheySay) {
    struct Press {
        KeyCode key;
        int ticks_after_first_step;
    };
    struct Step {
        int top_line;
        int ticks_after_first_step;
    };
    const struct {
        const char* name;
        std::int16_t interval;
        std::vector<Press> keys;  // after F9 at 0, ending with Esc
        std::vector<Step> steps;  // after the first draw and F9's step at 300 ms
        std::int16_t interval_after;
        std::size_t waits;  // F9's pauses
    } cases[] = {
        // Down and the step due in the same pass: 1 to 3, drawn once.
        {"a key and a step in one pass move together", 2, {{Down, 3}, {Esc, 4}}, {{3, 3}}, 2, 1},
        // + at T + 1 makes the interval 0: that pass steps. - at T + 2 makes
        // it 2 again: the step due at T + 2 under 0 waits for T + 4.
        {"speed keys take effect in their own pass",
         2,
         {{Plus, 1}, {Minus, 2}, {Esc, 5}},
         {{2, 1}, {3, 4}},
         2,
         1},
        // Off one tick after T, on again well within 20 ticks of T: no step
        // at once, the next at T + 21.
        {"switched off it keeps the time of its last step",
         20,
         {{F9, 1}, {F9, 10}, {Esc, 22}},
         {{2, 21}},
         20,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerDocument document(5, 40, c.interval);
        script_reset();
        script_key(F9);
        const std::int64_t first_step = ticks_at_virtual(PauseNs);
        for (const Press& press : c.keys)
            script_key_at_tick(press.key, first_step + press.ticks_after_first_step);
        run_viewer(false);
        std::vector<ShownTop> expected = {{0, 0}, {1, 300}};
        for (const Step& step : c.steps)
            expected.push_back({step.top_line, ms_at_tick(first_step + step.ticks_after_first_step)});
        EXPECT_EQ(shown_tops(), expected);
        EXPECT_EQ(viewer_state.top_line, c.steps.back().top_line);
        EXPECT_EQ(viewer_state.last_step_ticks, first_step + c.steps.back().ticks_after_first_step);
        EXPECT_EQ(scroll_interval, c.interval_after);
        EXPECT_EQ(script.waits.size(), c.waits);
    }
}

TEST(ViewerAutoScroll, EscAndF6TakeTheLastDueStepBeforeReturning) {
    struct EndCase {
        KeyCode key;
        int ticks_after_first_step;
        int top_line;
        int windows_drawn;
    };
    const EndCase cases[] = {
        {Esc, 3, 2, 4},  // a step is due in the pass: drawn, then the return
        {F6, 3, 2, 4},
        {Esc, 2, 1, 3},  // none is due
        {F6, 2, 1, 3},
    };
    for (const EndCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.key << " after " << test.ticks_after_first_step << " ticks");
        ViewerDocument document(5, 40, 2);
        script_reset();
        script_key(F9);
        script_key_at_tick(test.key, ticks_at_virtual(PauseNs) + test.ticks_after_first_step);
        EXPECT_EQ(run_viewer(false), test.key);
        EXPECT_EQ(viewer_state.top_line, test.top_line);
        EXPECT_EQ(viewer_state.windows_drawn, test.windows_drawn);
    }
}

TEST(ViewerAutoScroll, SpeedBelowZeroIsRaisedBeforeTheClockIsRead) {
    // Interval 0 and + in the middle of a tick: the -2 is raised to 0 before
    // the step is judged, so no second step comes within the same tick.
    ViewerDocument document(5, 40, 0);
    script_reset();
    script_key(F9);
    const std::int64_t first_step = ticks_at_virtual(PauseNs);
    script_key_at_tick(Plus, first_step + 1);
    script.keys.back().at_ns += 10'000'000;
    script_key_at_tick(Esc, first_step + 1);
    script.keys.back().at_ns += 20'000'000;
    run_viewer(false);
    EXPECT_EQ(viewer_state.top_line, 2);
    EXPECT_EQ(scroll_interval, 0);
}

TEST(ViewerAutoScroll, JustAfterMidnightTheFirstStepWaitsForTheInterval) {
    // last_step_ticks starts at 0: at 300 ms past midnight only 5 ticks have
    // passed since "tick 0", so with interval 10 the first step comes at tick 11.
    ViewerDocument document(5, 40, 10);
    script_reset(0);
    script_key(F9);
    script_key_at_tick(Esc, 23);
    run_viewer(false);
    EXPECT_EQ(shown_tops(), (std::vector<ShownTop>{{0, 0}, {1, ms_at_tick(11)}, {2, ms_at_tick(22)}}));
}

TEST(ViewerAutoScroll, StepsGoOnAcrossMidnight) {
    // One second before midnight, interval 2: a step every 3 ticks, and after
    // the count starts again at 0 the steps go on, never early, the one
    // across midnight at most the host day's few surplus ticks late.
    constexpr std::int64_t DayMs = 86'400'000;
    ViewerDocument document(5, 400, 2);
    script_reset(DayMs - 1000);
    script_key(F9);
    script_key(Esc, 3000);
    run_viewer(false);

    const std::vector<ShownTop> shown = shown_tops();
    ASSERT_GE(shown.size(), 3u);
    const std::int64_t tick_ms = ms_at_tick(1) - ms_at_tick(0);
    int steps_after_midnight = 0;
    for (std::size_t i = 3; i < shown.size(); ++i) {  // from the second step, on a tick
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].top_line, shown[i - 1].top_line + 1) << testing::PrintToString(shown);
        const std::int64_t gap_ms = shown[i].at_ms - shown[i - 1].at_ms;
        EXPECT_GE(gap_ms, 3 * tick_ms - 1) << testing::PrintToString(shown);
        EXPECT_LE(gap_ms, 6 * tick_ms + 1);
        if (shown[i].at_ms > 1000) ++steps_after_midnight;
    }
    // Two seconds after midnight hold about 36 ticks: 12 steps.
    EXPECT_GE(steps_after_midnight, 11);
    EXPECT_LT(viewer_state.last_step_ticks, 40u);
    EXPECT_EQ(viewer_state.auto_scroll, 1);
}
