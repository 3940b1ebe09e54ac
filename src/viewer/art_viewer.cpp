// The art viewer's command loop: the piece drawn from the reader's row and
// column, then pass after pass, each handling at most one keystroke and,
// while auto-scroll is on, the clock. As the show's viewer, an idle pass
// costs one peek_key and draws nothing; a key that moves the picture draws
// it in the same pass.
#include <algorithm>
#include <cstdint>

#include "files/files.hpp"
#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "pc/poll_wake.hpp"
#include "pc/screen.hpp"
#include "viewer/art_viewer.hpp"
#include "viewer/viewer.hpp"

ArtViewState art_view_state;

constexpr std::uint16_t AutoScrollPause_ms = 300;  // F9 waits this long, as in the show
constexpr std::int16_t SlowestInterval = 364;      // 20 s a row: the slower keys stop here
constexpr std::uint32_t TicksPerDay = 0x1800B0;    // the BIOS count goes back to 0 here

// Ticks from `from` to `to` on the clock that goes round once a day (the
// host's count may pass the day by a few ticks: those count as its last).
static std::uint32_t ticks_between(std::uint32_t from, std::uint32_t to) {
    from = std::min(from, TicksPerDay - 1);
    to = std::min(to, TicksPerDay - 1);
    return (to + TicksPerDay - from) % TicksPerDay;
}

static void redraw(const ArtPiece& piece) {
    draw_art_view(piece, art_view_state.top_row, art_view_state.left_column, VideoBuffer);
    draw_file_notice();
    ++art_view_state.views_drawn;
}

// The view as it stands, kept in the screen image, for what draws the
// picture again with a transition (the blank screen, the shell).
static void keep_view(const ArtPiece& piece) {
    draw_art_view(piece, art_view_state.top_row, art_view_state.left_column, screen_image.data());
}

// Carries out the action of the pass's key; true when the viewer must
// return (F5 with a piece before this one). moved: the picture must be drawn.
static bool run_art_key(const ArtPiece& piece, KeyCode key, bool& moved) {
    ArtViewState& s = art_view_state;
    const int before_row = s.top_row, before_column = s.left_column;
    switch (art_action(key)) {
    case ArtAction::nothing:
        break;
    case ArtAction::help:
        show_art_help_box();
        break;
    case ArtAction::shell:
        keep_view(piece);
        open_dos_shell();
        moved = true;
        break;
    case ArtAction::sauce:
        show_sauce_box(piece);
        break;
    case ArtAction::previous_piece:
        return s.has_previous_piece;
    case ArtAction::blank:
        keep_view(piece);
        blank_screen();
        moved = true;
        break;
    case ArtAction::toggle_auto_scroll:
        wait_ms(AutoScrollPause_ms);
        s.auto_scroll = !s.auto_scroll;
        s.last_step_ticks = read_ticks();
        break;
    case ArtAction::toggle_blink:
        toggle_blink_mode();
        break;
    case ArtAction::faster:
        s.interval = static_cast<std::int16_t>(std::max(0, s.interval - 1));
        break;
    case ArtAction::slower:
        s.interval = static_cast<std::int16_t>(std::min<int>(SlowestInterval, s.interval + 1));
        break;
    case ArtAction::reset_speed:
        s.interval = ArtScrollInterval;
        break;
    case ArtAction::home:
        s.top_row = 0;
        break;
    case ArtAction::end:
        s.top_row = last_art_row(piece);
        break;
    case ArtAction::row_up:
        --s.top_row;
        break;
    case ArtAction::row_down:
        ++s.top_row;
        break;
    case ArtAction::screen_up:
        s.top_row -= ScreenRows;
        break;
    case ArtAction::screen_down:
        s.top_row += ScreenRows;
        break;
    case ArtAction::columns_left:
        s.left_column -= ArtColumnStep;
        break;
    case ArtAction::columns_right:
        s.left_column += ArtColumnStep;
        break;
    case ArtAction::no_function:
        show_no_function_notice();
        break;
    }
    s.top_row = std::clamp(s.top_row, 0, last_art_row(piece));
    s.left_column = std::clamp(s.left_column, 0, last_art_column(piece));
    moved = moved || s.top_row != before_row || s.left_column != before_column;
    return false;
}

// Tells the poll what the pass looks at the clock for: nothing with
// auto-scroll off, else the tick at which the next row is due.
static void tell_poll_the_clock() {
    const ArtViewState& s = art_view_state;
    if (!s.auto_scroll) {
        poll_wake = {PollClock::none, 0};
        return;
    }
    const std::uint32_t wait = static_cast<std::uint32_t>(s.interval) + 1;
    const std::uint32_t now = read_ticks();
    const std::uint32_t due = (std::min(s.last_step_ticks, TicksPerDay - 1) + wait) % TicksPerDay;
    if (ticks_between(s.last_step_ticks, now) >= wait || due < std::min(now, TicksPerDay - 1)) {
        poll_wake = {PollClock::every_tick, 0};
        return;
    }
    poll_wake = {PollClock::at_tick, due};
}

static KeyCode run_art_passes(const ArtPiece& piece) {
    ArtViewState& s = art_view_state;
    redraw(piece);
    for (;;) {
        if (show_files_changed) {
            show_files_changed = false;
            return FilesChangedKey;
        }
        tell_poll_the_clock();
        const KeyCode key = peek_key();
        poll_wake = {PollClock::every_tick, 0};
        if (key != 0) static_cast<void>(read_key());
        bool moved = false;
        if (key != 0 && file_notice_shown()) {
            clear_file_notice();
            moved = true;
        }
        if (run_art_key(piece, key, moved)) return key;
        if (s.auto_scroll) {
            const std::uint32_t now = read_ticks();
            if (ticks_between(s.last_step_ticks, now) > static_cast<std::uint32_t>(s.interval)) {
                s.last_step_ticks = now;
                if (s.top_row < last_art_row(piece)) {
                    ++s.top_row;
                    moved = true;
                }
            }
            // At the bottom of the piece auto-scroll stops.
            if (s.top_row >= last_art_row(piece)) s.auto_scroll = false;
        }
        if (moved) redraw(piece);
        if (key == F6Key || key == EscKey) return key;
    }
}

KeyCode run_art_viewer(const ArtPiece& piece, bool has_previous_piece, int first_row) {
    art_view_state = ArtViewState{
        .top_row = std::clamp(first_row, 0, last_art_row(piece)),
        .left_column = 0,
        .auto_scroll = false,
        .interval = ArtScrollInterval,
        .last_step_ticks = 0,
        .views_drawn = 0,
        .has_previous_piece = has_previous_piece,
    };
    return run_art_passes(piece);
}

KeyCode resume_art_viewer(const ArtPiece& piece, bool has_previous_piece) {
    ArtViewState& s = art_view_state;
    s.top_row = std::clamp(s.top_row, 0, last_art_row(piece));
    s.left_column = std::clamp(s.left_column, 0, last_art_column(piece));
    s.has_previous_piece = has_previous_piece;
    return run_art_passes(piece);
}
