// The viewer's command loop: the text window drawn over the picture, then
// pass after pass, each handling at most one keystroke and, while auto-scroll
// is on, the clock. An idle pass costs one peek_key, which sleeps until a key
// comes or, with auto-scroll on, the next step is due, and draws nothing.
#include <algorithm>
#include <cstdint>
#include <string>

#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/followed_place.hpp"
#include "pc/keyboard.hpp"
#include "pc/poll_wake.hpp"
#include "pc/show_place.hpp"
#include "viewer/viewer.hpp"
#include "viewer/viewer_keys.hpp"

ViewerState viewer_state;

constexpr std::uint16_t AutoScrollPause_ms = 300;  // F9 waits this long before switching auto-scroll
constexpr std::int16_t SlowestInterval = 32767;    // the slower keys stop here instead of wrapping
constexpr std::uint32_t TicksPerDay = 0x1800B0;    // 1 573 040: the BIOS count goes back to 0 here

// Draws the window and tells a host that reads it out what it now shows:
// the lines that came into it (after a scroll only the new ones).
static void redraw_window() {
    draw_window(viewer_state.top_line);
    draw_file_notice();
    ++viewer_state.windows_drawn;
    if (!host_takes_window_text()) return;
    const WindowEntries shown = window_entries(viewer_state.top_line);
    std::string new_lines;
    append_window_lines(new_lines, entries_not_told(shown, viewer_state.told));
    viewer_state.told = shown;
    host_window_shown(window_page_number(viewer_state.top_line),
                      window_page_number(viewer_state.last_start_line), new_lines.c_str());
}

// Moves top_line by a number of lines without wrapping the 16-bit value
// (however tall a header makes the window); the end of the pass brings it
// back into 0 ... last_start_line.
static void move_top_line(int lines) {
    viewer_state.top_line =
        static_cast<std::int16_t>(std::clamp(viewer_state.top_line + lines, -32768, 32767));
}

// Changes the auto-scroll interval by a number of ticks; below 0 it is raised
// to 0 before the pass looks at the clock, above SlowestInterval it is held
// there.
static void change_speed(int ticks) {
    scroll_interval =
        static_cast<std::int16_t>(std::clamp(scroll_interval + ticks, -32768, +SlowestInterval));
}

// Steps the foreground colour (bits 0-3) round its 16 values, keeping the
// background and bit 7.
static void step_foreground(int step) {
    const std::uint8_t attribute = viewer_state.working_attribute;
    viewer_state.working_attribute =
        static_cast<std::uint8_t>((attribute & 0xF0) | ((attribute + step) & 0x0F));
    window_layout.text_attribute = viewer_state.working_attribute;
}

// Carries out the action of the pass's key. True when the viewer must return
// at once: F5 on any document but the first.
static bool run_key_action(KeyCode key) {
    switch (viewer_action(key)) {
    case ViewerAction::nothing:
        break;
    case ViewerAction::reset_speed:
        scroll_interval = viewer_state.saved_interval;
        break;
    case ViewerAction::slower:
        change_speed(+2);
        break;
    case ViewerAction::faster:
        change_speed(-2);
        break;
    case ViewerAction::reset_colour:
        viewer_state.working_attribute = static_cast<std::uint8_t>(viewer_state.saved_attribute & 0xFF);
        window_layout.text_attribute = viewer_state.working_attribute;
        break;
    case ViewerAction::help:
        show_help_box();
        break;
    case ViewerAction::shell:
        // The shell ends by showing the picture again; the window goes back on it.
        open_dos_shell();
        redraw_window();
        break;
    case ViewerAction::previous_document:
        // On the first document there is none before it: F5 is ignored.
        return viewer_state.has_previous_document;
    case ViewerAction::blank:
        blank_screen();
        redraw_window();
        break;
    case ViewerAction::print:
        print_text();
        break;
    case ViewerAction::toggle_auto_scroll:
        wait_ms(AutoScrollPause_ms);
        viewer_state.auto_scroll = static_cast<std::int16_t>(1 - viewer_state.auto_scroll);
        break;
    case ViewerAction::toggle_blink:
        toggle_blink_mode();
        break;
    case ViewerAction::home:
        viewer_state.top_line = 0;
        break;
    case ViewerAction::line_up:
        move_top_line(-1);
        break;
    case ViewerAction::page_up:
        move_top_line(-window_layout.window_rows);
        break;
    case ViewerAction::colour_down:
        step_foreground(-1);
        break;
    case ViewerAction::colour_up:
        step_foreground(+1);
        break;
    case ViewerAction::end:
        viewer_state.top_line = viewer_state.last_start_line;
        break;
    case ViewerAction::line_down:
        move_top_line(+1);
        break;
    case ViewerAction::page_down:
        move_top_line(window_layout.window_rows);
        break;
    case ViewerAction::no_function:
        show_no_function_notice();
        break;
    }
    return false;
}

// One line further once more than scroll_interval ticks have passed since
// the last step. The count starts again at 0 at midnight, so the ticks are
// counted on a clock that goes round once a day, and the next step comes on
// time across midnight. The host's count can pass the BIOS's day by up to
// three ticks before it wraps; those count as the day's last tick, so that a
// step is never early (at midnight it may come those ticks late).
static std::uint32_t tick_of_day(std::uint32_t ticks) { return std::min(ticks, TicksPerDay - 1); }

// Ticks from `from` to `to` on that clock.
static std::uint32_t ticks_between(std::uint32_t from, std::uint32_t to) {
    return (tick_of_day(to) + TicksPerDay - tick_of_day(from)) % TicksPerDay;
}

static void auto_scroll_step() {
    const std::uint32_t now = read_ticks();
    const std::uint32_t elapsed = ticks_between(viewer_state.last_step_ticks, now);
    if (elapsed <= static_cast<std::uint32_t>(scroll_interval)) return;  // never below 0 here
    viewer_state.top_line = static_cast<std::int16_t>(
        std::clamp(viewer_state.top_line + 1, 0, int{viewer_state.last_start_line}));
    viewer_state.last_step_ticks = now;
    redraw_window();
}

// Tells the poll what the pass looks at the clock for: with auto-scroll off
// nothing, with it on the tick at which the next step is due (more than
// scroll_interval ticks after the last one, as auto_scroll_step counts).
static void tell_poll_the_clock() {
    if (viewer_state.auto_scroll != 1) {
        poll_wake = {PollClock::none, 0};
        return;
    }
    const std::uint32_t wait = static_cast<std::uint32_t>(scroll_interval) + 1;
    const std::uint32_t now = read_ticks();
    const std::uint32_t due = (tick_of_day(viewer_state.last_step_ticks) + wait) % TicksPerDay;
    // Due already, or due only after the count starts again at midnight: then
    // every tick counts until it comes (a few seconds a day at most).
    if (ticks_between(viewer_state.last_step_ticks, now) >= wait || due < tick_of_day(now)) {
        poll_wake = {PollClock::every_tick, 0};
        return;
    }
    poll_wake = {PollClock::at_tick, due};
}

// The show's place as this pass leaves it, for whoever follows the show;
// the document loop gives the document and the count.
static void keep_show_place() {
    ShowPlace place = show_place();
    place.top_line = viewer_state.top_line;
    place.text_attribute = static_cast<std::uint8_t>(window_layout.text_attribute & 0xFF);
    place.blink_enabled = console.blink_enabled != 0;
    place.blank_screen = false;
    place.help_box = false;
    place.auto_scroll = viewer_state.auto_scroll == 1;
    place.scroll_interval = scroll_interval;
    // A document that could not be read (a watched show's) has no window.
    const bool has_window = window_layout.window_rows > 0;
    place.page = has_window ? window_page_number(viewer_state.top_line) : 1;
    place.page_count = has_window ? window_page_number(viewer_state.last_start_line) : 1;
    place.window_top = window_layout.window_top;
    place.window_left = window_layout.window_left;
    place.window_rows = window_layout.window_rows;
    place.window_width = window_layout.window_width;
    set_show_place(place);
}

// The largest top_line of the document in the LineTable: the table holds
// one more entry than the text's lines (the blank entry that met the end of
// the file), so the last top_line leaves it out.
static std::int16_t last_start_line() {
    return static_cast<std::int16_t>(std::clamp(line_count - window_layout.window_rows - 1, 0, 32767));
}

// The passes, from the state that run_viewer or resume_viewer set.
static KeyCode run_passes() {
    for (;;) {
        // Redraw after the first pass and after every pass that read a key.
        if (viewer_state.previous_key != 0) redraw_window();
        // A save of the show's files: the document loop reads them again.
        // The document's own settings go back where a load puts them, the
        // reader's speed is kept aside, for resume_viewer to choose between.
        if (show_files_changed) {
            show_files_changed = false;
            viewer_state.reader_interval = scroll_interval;
            scroll_interval = viewer_state.saved_interval;
            window_layout.text_attribute = viewer_state.saved_attribute;
            return FilesChangedKey;
        }

        // The action follows peek_key's code (FFFFh for a 0000h keystroke);
        // read_key only takes the keystroke out of the buffer.
        tell_poll_the_clock();
        keep_show_place();
        const KeyCode key = peek_key();
        poll_wake = {PollClock::every_tick, 0};
        if (key != 0) static_cast<void>(read_key());
        // The followed show moved: the document loop takes the viewer there.
        if (key == PlaceChangedKey) return key;
        // Any key takes the notice of a save that could not be read away.
        if (key != 0 && file_notice_shown()) {
            clear_file_notice();
            draw_window(viewer_state.top_line);
        }
        if (run_key_action(key)) return key;

        if (scroll_interval < 0) scroll_interval = 0;
        if (viewer_state.auto_scroll == 1) auto_scroll_step();

        // Keep the window within the text; at its end auto-scroll stops.
        if (viewer_state.top_line < 0) viewer_state.top_line = 0;
        if (viewer_state.top_line >= viewer_state.last_start_line) {
            viewer_state.top_line = viewer_state.last_start_line;
            viewer_state.auto_scroll = 0;
        }

        if (key == F6Key || key == EscKey) return key;
        viewer_state.previous_key = key;
    }
}

// The state as a document comes, from its own settings.
static ViewerState fresh_state(bool has_previous_document) {
    return ViewerState{
        .top_line = 0,
        .previous_key = 1,  // the first pass draws the window
        .auto_scroll = 0,
        .last_step_ticks = 0,
        .saved_interval = scroll_interval,
        .saved_attribute = window_layout.text_attribute,
        .saved_bright = window_layout.bright_background,
        .reader_interval = scroll_interval,
        .working_attribute = static_cast<std::uint8_t>(window_layout.text_attribute & 0xFF),
        .last_start_line = last_start_line(),
        .windows_drawn = 0,
        .has_previous_document = has_previous_document,
        .told = {0, 0},
    };
}

KeyCode run_viewer(bool has_previous_document) {
    viewer_state = fresh_state(has_previous_document);
    return run_passes();
}

KeyCode follow_viewer(bool has_previous_document, bool arrived) {
    ViewerState& state = viewer_state;
    if (arrived) state = fresh_state(has_previous_document);
    const ShowPlace& place = followed_place;
    state.top_line = static_cast<std::int16_t>(std::clamp(place.top_line, 0, int{state.last_start_line}));
    state.working_attribute = place.text_attribute;
    window_layout.text_attribute = place.text_attribute;
    set_blink_mode(place.blink_enabled ? 1 : 0);
    scroll_interval = static_cast<std::int16_t>(std::clamp(place.scroll_interval, 0, int{SlowestInterval}));
    // The show's auto-scroll steps come as places of their own.
    state.auto_scroll = 0;
    state.has_previous_document = has_previous_document;
    // The help box and the blank screen over the window, as the show has them.
    if (place.help_box || place.blank_screen) redraw_window();
    if (place.help_box)
        show_help_box();
    else if (place.blank_screen)
        blank_screen();
    state.previous_key = 1;  // the first pass draws the window
    return run_passes();
}

KeyCode resume_viewer(bool has_previous_document) {
    ViewerState& state = viewer_state;
    // The reader's colour stays unless the document's own colour changed.
    if (window_layout.text_attribute == state.saved_attribute) {
        window_layout.text_attribute = state.working_attribute;
    } else {
        state.saved_attribute = window_layout.text_attribute;
        state.working_attribute = static_cast<std::uint8_t>(window_layout.text_attribute & 0xFF);
    }
    // The reader's speed, likewise.
    if (scroll_interval == state.saved_interval) {
        scroll_interval = state.reader_interval;
    } else {
        state.saved_interval = scroll_interval;
    }
    // And the blink mode: the document's own only when it changed.
    if (window_layout.bright_background != state.saved_bright) {
        state.saved_bright = window_layout.bright_background;
        set_blink_mode(window_layout.bright_background != 0 ? 0 : 1);
    }
    restore_region(1, 1, ScreenColumns, ScreenRows, screen_image.data());
    state.last_start_line = last_start_line();
    state.top_line = std::clamp(state.top_line, std::int16_t{0}, state.last_start_line);
    state.previous_key = 1;  // the first pass draws the window
    state.has_previous_document = has_previous_document;
    state.told = {0, 0};  // the text may have changed: all of the window is told again
    return run_passes();
}
