// Moving the window through the text: the movement keys, their stops at the
// top and at the last start line, short documents where nothing moves, and
// F5's way back to the previous document.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/key_codes.hpp"
#include "viewer_test_support.hpp"

namespace {

constexpr KeyCode Esc = EscKey, F5 = F5Key, F9 = F9Key, Home = HomeKey, Up = UpKey, PgUp = PgUpKey,
                  End = EndKey, Down = DownKey, PgDn = PgDnKey;

struct MoveCase {
    const char* what;
    int rows, lines;
    std::vector<KeyCode> keys;  // Esc follows them
    int top_line;
};

// A window of 5 rows over 40 entries stops at entry 34: its last row then
// shows entry 38, the text's last line (entry 39 is the blank end entry).
const MoveCase MoveCases[] = {
    {"Up at the top", 5, 40, {Up}, 0},
    {"PgUp at the top", 5, 40, {PgUp}, 0},
    {"PgUp from 3", 5, 40, {Down, Down, Down, PgUp}, 0},
    {"PgUp from 7", 5, 40, {PgDn, Down, Down, PgUp}, 2},
    {"Up after Home", 5, 40, {PgDn, Home, Up}, 0},
    {"End", 5, 40, {End}, 34},
    {"Down at the end", 5, 40, {End, Down}, 34},
    {"PgDn near the end", 5, 40, {End, Up, Up, PgDn}, 34},
    {"PgDn again and again", 5, 40, {PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, PgDn}, 34},
    {"Down to the end", 5, 40, {End, Up, Up, Down, Down, Down}, 34},
    {"Up from the end", 5, 40, {End, Up}, 33},
    // line_count at most window_rows + 1: the last start line is 0.
    {"one more entry than rows", 5, 6, {Down, PgDn, End}, 0},
    {"as many entries as rows", 5, 5, {End, Down, PgDn}, 0},
    {"two more entries than rows", 5, 7, {PgDn, PgDn}, 1},
    {"one row", 1, 10, {PgDn, PgDn, PgDn}, 3},
    {"a window as high as the screen allows", 22, 4000, {End, Up, PgUp}, 3977 - 1 - 22},
};

}  // namespace

TEST(ViewerMovement, KeysMoveWithinTheText) {
    for (const MoveCase& test : MoveCases) {
        SCOPED_TRACE(test.what);
        ViewerDocument document(test.rows, test.lines);
        script_reset();
        for (KeyCode key : test.keys) script_key(key);
        script_key(Esc);
        EXPECT_EQ(run_viewer(false), Esc);
        EXPECT_EQ(viewer_state.top_line, test.top_line);
        EXPECT_EQ(viewer_state.last_start_line, std::max(0, test.lines - test.rows - 1));
    }
}

TEST(ViewerMovement, WindowShowsEveryPositionReachedAndNeverLeavesTheTable) {
    ViewerDocument document(5, 12);  // last start line 6
    script_reset();
    script_keys({Up, PgDn, Down, PgDn, Down, Up, Home, End, Esc});
    run_viewer(false);
    EXPECT_EQ(shown_top_lines(), (std::vector<int>{0, 5, 6, 5, 0, 6}));
}

TEST(ViewerMovement, ShortDocumentKeepsAutoScrollOnForOnePassOnly) {
    // F9 with nothing to scroll: the pause, one step that leaves the window
    // where it is, and auto-scroll is off again, so idle seconds draw nothing.
    ViewerDocument document(5, 6, 0);
    script_reset();
    script_key(F9);
    script_key(Esc, 3000);
    run_viewer(false);
    EXPECT_EQ(viewer_state.top_line, 0);
    EXPECT_EQ(viewer_state.auto_scroll, 0);
    // The first draw, the step in F9's pass, the draw after F9.
    EXPECT_EQ(viewer_state.windows_drawn, 3);
    ASSERT_EQ(script.waits.size(), 1u);
    EXPECT_EQ(script.waits[0].milliseconds, 300);
}

TEST(ViewerMovement, PageUpDuringAutoScrollStepsFromTheTop) {
    // PgUp from 2 in a pass that also steps: the window goes below the top for
    // a moment, the step draws it at 0, and the pass ends at 0.
    ViewerDocument document(5, 40, 2);
    script_reset();
    script_keys({Down, F9});  // F9's pass steps from 1 to 2
    const std::int64_t first_step = ticks_at_virtual(300'000'000);
    script_key_at_tick(PgUp, first_step + 3);  // the second step is due then
    script_key_at_tick(Esc, first_step + 7);
    run_viewer(false);
    EXPECT_EQ(viewer_state.top_line, 1);
    EXPECT_EQ(viewer_state.last_step_ticks, first_step + 6);
    const std::vector<ShownTop> expected = {
        {0, 0},
        {1, 0},
        {2, 300},
        {0, tick_start_virtual_ns(first_step + 3) / 1'000'000},
        {1, tick_start_virtual_ns(first_step + 6) / 1'000'000},
    };
    EXPECT_EQ(shown_tops(), expected);
}

TEST(ViewerMovement, PreviousDocumentFromALaterOneReturnsAtOnce) {
    // With a document before this one, F5 ends the viewer: nothing after it
    // in the pass runs, not even auto-scroll's due step. The document loop,
    // not the viewer, goes back.
    ViewerDocument document(5, 40, 0);
    current_document = 3;
    script_reset();
    script_keys({PgDn, F9});
    script_key_at_tick(F5, ticks_at_virtual(300'000'000) + 1);
    EXPECT_EQ(run_viewer(true), F5);
    EXPECT_EQ(current_document, 3);
    EXPECT_EQ(viewer_state.top_line, 6);
    EXPECT_EQ(viewer_state.windows_drawn, 4);
}

TEST(ViewerMovement, PreviousDocumentOnTheFirstOnlyRedraws) {
    ViewerDocument document(5, 40);
    script_reset();
    script_keys({PgDn, F5, Esc});
    EXPECT_EQ(run_viewer(false), Esc);
    EXPECT_EQ(current_document, 0);
    EXPECT_EQ(viewer_state.top_line, 5);
    EXPECT_EQ(viewer_state.windows_drawn, 3);
}
