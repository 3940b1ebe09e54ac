// The terminal device: the screen memory shown on the controlling terminal
// (alternate screen, raw modes, centred, blinking in software), keys and
// answers read through the one input decoder, ticks from the time of day;
// each frame shown is handed to the recorder, and to the painter that turns
// it into the terminal's bytes (text, or the VGA's pixels). Its waits also
// watch the show's files and the share's sockets (keys from a presenter,
// news of the show for a follower).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "audience/audience.hpp"
#include "devices/terminal/painter.hpp"
#include "devices/terminal/palette_mode.hpp"
#include "devices/terminal/terminal_input.hpp"
#include "devices/terminal/terminal_query.hpp"
#include "devices/terminal/terminal_write.hpp"
#include "devices/terminal/tty_guard.hpp"
#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "io/io.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "pc/frame.hpp"
#include "pc/key_codes.hpp"
#include "pc/pc_clock.hpp"
#include "pc/pc_keyboard.hpp"
#include "pc/screen.hpp"
#include "pc/screen_aside.hpp"
#include "record/record.hpp"
#include "settings/host_options.hpp"
#include "share/share.hpp"
#include "vt/colours.hpp"
#include "vt/console_text.hpp"
#include "vt/narrow_glyphs.hpp"
#include "vt/repeat_decision.hpp"
#include "vt/terminal_type.hpp"
#include "vt/terminfo.hpp"

constexpr int EscapeWaitMs = 50;   // how long a lone Esc waits for the rest of a sequence
constexpr int SharePollRoom = 20;  // the share's descriptors a wait watches: the socket and its followers

enum class ScreenState { closed, full_screen, handed_over, left };

struct TerminalDevice {
    ScreenState state;
    bool input_started;  // the terminal was asked its questions; `input` decodes what it sends
    TerminalInput input;
    std::vector<KeyCode> typed_ahead;  // keys typed while the terminal was asked
    std::size_t typed_ahead_taken;
    std::int64_t partial_since_ns;  // the decoder holds a partial sequence since, or -1
    ColourMode colours;
    ColourMode chosen_colours;                // the mode chosen at start, kept for the console after the show
    Repeat repeat;                            // which glyphs the terminal repeats on REP
    int columns, rows;                        // the terminal's size
    int pixel_width, pixel_height;            // ... in pixels, 0 when not known
    int cell_pixel_width, cell_pixel_height;  // a cell's pixels as the terminal answered, 0 if it did not
    int sixel_width, sixel_height;            // the largest sixel image it answered, 0 if it did not
    const Painter* painter;                   // the painter --pixels chose
    const Painter* showing;  // the painter of what the terminal shows, nullptr: none since taking it
    bool text_only;          // the terminal is being handed over: the console's text, no pixels
    bool has_last;           // `last` is what the terminal shows once frame_output is written
    ScreenFrame last;
    bool has_last_aside;  // `last_aside` is what the terminal shows of the second screen
    ScreenFrame last_aside;
    bool frame_dropped;  // a frame was not rendered: the terminal had not taken the one before
    TerminalPen pen;
    bool notice_shown;  // the terminal shows the notice asking for a larger size
    std::int64_t blink_epoch_ns;
    std::string out;
    bool narrow_locale;  // the user's locale is not UTF-8: glyphs go as `narrow` says
    NarrowGlyphs narrow;
};

static TerminalDevice terminal = {
    .state = ScreenState::closed,
    .input_started = false,
    .input = {},
    .typed_ahead = {},
    .typed_ahead_taken = 0,
    .partial_since_ns = -1,
    .colours = ColourMode::ansi16,
    .chosen_colours = ColourMode::ansi16,
    .repeat = Repeat::none,
    .columns = 80,
    .rows = 25,
    .pixel_width = 0,
    .pixel_height = 0,
    .cell_pixel_width = 0,
    .cell_pixel_height = 0,
    .sixel_width = 0,
    .sixel_height = 0,
    .painter = &TextPainter,
    .showing = nullptr,
    .text_only = false,
    .has_last = false,
    .last = {},
    .has_last_aside = false,
    .last_aside = {},
    .frame_dropped = false,
    .pen = UnknownPen,
    .notice_shown = false,
    .blink_epoch_ns = 0,
    .out = {},
    .narrow_locale = false,
    .narrow = {},
};

// How glyphs are sent, for the renderer and the console: nullptr for UTF-8.
static const NarrowGlyphs* narrow_glyphs() { return terminal.narrow_locale ? &terminal.narrow : nullptr; }

// At the end, after the banner: what a locale that is not UTF-8 kept from being drawn exactly.
static void report_narrow_glyphs() {
    const std::string report = narrow_glyphs_report(terminal.narrow);
    if (!report.empty()) std::fputs(report.c_str(), stderr);
}

std::int64_t device_now_ns() { return monotonic_ns(); }

// Nanoseconds since local midnight. The local time's offset from UTC is
// looked up once a minute (it can only change on a whole minute), not on
// every idle poll.
static std::int64_t time_of_day_ns() {
    static time_t offset_checked_until = 0;
    static long utc_offset_s = 0;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec >= offset_checked_until) {
        tm local;
        localtime_r(&now.tv_sec, &local);
        utc_offset_s = local.tm_gmtoff;
        offset_checked_until = now.tv_sec - now.tv_sec % 60 + 60;
    }
    constexpr std::int64_t SecondsPerDay = 86'400;
    const std::int64_t seconds =
        ((now.tv_sec + utc_offset_s) % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
    return seconds * NanosecondsPerSecond + now.tv_nsec;
}

std::uint32_t device_ticks() { return ticks_at(time_of_day_ns()); }

std::int64_t device_next_tick_ns() {
    const std::int64_t now_ns = device_now_ns();
    return now_ns + nanoseconds_to_next_tick(time_of_day_ns());
}

std::int64_t device_tick_ns(std::uint32_t tick) {
    const std::int64_t now_ns = device_now_ns();
    return now_ns + nanoseconds_to_tick(time_of_day_ns(), tick);
}

// Opens the controlling terminal once; false when there is none.
static bool open_terminal() {
    if (tty_guard.tty >= 0) return true;
    static bool tried = false;
    if (tried) return false;
    tried = true;
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return false;
    if (tcgetattr(tty, &tty_guard.found_modes) != 0) {
        close(tty);
        return false;
    }
    tty_guard.modes_saved = true;
    tty_guard.tty = tty;
    // Frames go out without waiting: over a slow link the newest replaces those not yet sent.
    set_output_without_waiting(tty);
    terminal.colours = colour_mode_from_environment(host_options.colours);
    terminal.chosen_colours = terminal.colours;
    terminal.repeat = decide_repeat(repeat_facts_from_environment());
    // A locale that is not UTF-8: the line-drawing set and ASCII, said once at the end.
    std::string codeset;
    if (!locale_is_utf8(codeset)) {
        narrow_glyphs_for(terminal_type(), codeset, terminal.narrow);
        terminal.narrow_locale = true;
        std::atexit(report_narrow_glyphs);
    }
    return true;
}

static void read_terminal_size() {
    winsize size{};
    if (ioctl(tty_guard.tty, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        terminal.columns = size.ws_col;
        terminal.rows = size.ws_row;
        // The pixels from the kernel where the terminal gives them, else from its cell's answered size.
        terminal.pixel_width = size.ws_xpixel > 0 ? size.ws_xpixel : terminal.cell_pixel_width * size.ws_col;
        terminal.pixel_height =
            size.ws_ypixel > 0 ? size.ws_ypixel : terminal.cell_pixel_height * size.ws_row;
    }
}

// Application cursor and keypad modes, which tell the keypad's * - + from
// the main keyboard's; the Linux console's terminfo asks for neither.
static const char* keypad_modes() { return terminal.input.linux_console ? "" : "\x1b[?1h\x1b="; }

// The start-up question, if the terminal is ours: it may say 24-bit
// colour, give its palette, and say whether it draws images. Asked on the
// alternate screen, so that a terminal that prints a question it does not
// know (urxvt prints kitty's graphics query) prints it where the first
// frame clears it.
static void ask_at_start() {
    if (!terminal_in_foreground()) return;
    const PixelMode pixels =
        host_options.pixels == PixelMode::automatic && draws_no_images(terminal_type(), std::getenv("TMUX"))
            ? PixelMode::off
            : host_options.pixels;
    PixelAnswers answers{};
    terminal.colours =
        colour_mode_asking_terminal(tty_guard.tty, host_options.colours, pixels != PixelMode::off,
                                    terminal.input, terminal.typed_ahead, &terminal.repeat, &answers);
    terminal.chosen_colours = terminal.colours;
    terminal.cell_pixel_width = answers.cell_width;
    terminal.cell_pixel_height = answers.cell_height;
    terminal.sixel_width = answers.sixel_width;
    terminal.sixel_height = answers.sixel_height;
    if (answers.cell_width <= 0 && answers.area_width > 0 && answers.area_height > 0) {
        read_terminal_size();
        terminal.cell_pixel_width = answers.area_width / terminal.columns;
        terminal.cell_pixel_height = answers.area_height / terminal.rows;
    }
    read_terminal_size();
    terminal.painter = &painter_for(decide_pixels(pixels, answers, terminal.pixel_width > 0));
}

// Raw modes, keypad mode and the alternate screen, the next frame painted whole.
static void take_terminal() {
    set_raw_modes();
    tty_guard.screen_taken = 1;
    const bool first = !terminal.input_started;
    if (first) {
        terminal.input_started = true;
        terminal.input = terminal_input_for(terminal_type());
    }
    const std::string enter = std::string("\x1b[?1049h\x1b[?25l") + keypad_modes();
    write_to_terminal(tty_guard.tty, enter.data(), enter.size());
    if (first) ask_at_start();
    // A terminal that gave its palette gets the VGA one: exact colours in the short codes.
    if (palette_answered()) {
        set_vga_palette();
        terminal.colours = ColourMode::ansi16;
    }
    read_terminal_size();
    terminal.has_last = false;
    terminal.notice_shown = false;
    terminal.showing = nullptr;  // the painter's own modes are set with its first frame
    terminal.state = ScreenState::full_screen;
}

// Gives the terminal its own modes back; the alternate screen is left too
// unless a shell is to run over the console's text.
static void release_terminal(bool leave_alternate_screen) {
    finish_frame_output(tty_guard.tty);
    put_palette_back();
    tty_guard.painter_leave = nullptr;
    terminal.showing = nullptr;
    tty_guard.screen_taken = 0;
    if (leave_alternate_screen) {
        write_to_terminal(tty_guard.tty, LeaveFullScreen, LeaveFullScreenLength);
    } else {
        const char normal[] = "\x1b[?2026l\x1b[0m\x1b[?1l\x1b>\x1b[?25h";
        write_to_terminal(tty_guard.tty, normal, sizeof normal - 1);
    }
    set_found_modes();
}

static void enter_full_screen() {
    // The kernel may let a sleep run on by its timer slack (50 us unless
    // set); the clock sweep sleeps 500 times a millisecond in a row.
    (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (!open_terminal()) {
        std::fputs("korvex: no terminal to show the documents on\n", stderr);
        std::exit(ExitUsage);
    }
    install_terminal_signals();
    terminal.blink_epoch_ns = device_now_ns();
    take_terminal();
}

// A stop and continue, or a resize, since the last look: repaint all. A
// program continued in the background (`bg`) leaves the terminal to the
// shell until it is in the foreground again.
static void follow_signals() {
    if (tty_guard.take_back_pending && terminal_in_foreground()) {
        tty_guard.take_back_pending = 0;
        drop_frame_output();  // the rest of a frame cut short by the stop: all is painted again
        take_terminal();
    }
    if (tty_guard.resize_pending) {
        tty_guard.resize_pending = 0;
        read_terminal_size();
        terminal.has_last = false;
        terminal.notice_shown = false;
    }
}

// Whether the terminal already shows the frame: the idle viewer asks about
// 18 times a second, and mostly nothing changed.
static bool last_frame_is_current(const ScreenFrame& frame) {
    return terminal.has_last && same_frame(terminal.last, frame);
}

// In a terminal smaller than the screen: one line asking for more room.
static void show_size_notice() {
    if (terminal.notice_shown) return;
    // The longest wording that fits on one line of the terminal.
    char notice[128];
    // Each multiplication sign takes two bytes and one column; an x where the locale is not UTF-8.
    const char* times = terminal.narrow_locale ? "x" : "\u00D7";
    const int extra = terminal.narrow_locale ? 0 : 1;
    int length =
        std::snprintf(notice, sizeof notice, "Please make the terminal at least 80 %s 25 (now %d %s %d)",
                      times, terminal.columns, times, terminal.rows);
    if (length - 2 * extra > terminal.columns)
        length = std::snprintf(notice, sizeof notice, "80 %s 25 needed", times);
    int visible = length - extra;
    if (visible > terminal.columns) {
        length = std::snprintf(notice, sizeof notice, "80x25");
        visible = length;
    }
    const int column = visible < terminal.columns ? (terminal.columns - visible) / 2 + 1 : 1;
    finish_frame_output(tty_guard.tty);
    terminal.out = terminal.showing != nullptr ? terminal.showing->leave : "";
    terminal.showing = nullptr;
    tty_guard.painter_leave = nullptr;
    terminal.out += "\x1b[?2026h\x1b[0m\x1b[2J\x1b[" + std::to_string(terminal.rows / 2 + 1) + ";" +
                    std::to_string(column) + "H" + std::string(notice, static_cast<std::size_t>(length)) +
                    "\x1b[?2026l";
    write_to_terminal(tty_guard.tty, terminal.out.data(), terminal.out.size());
    terminal.notice_shown = true;
    terminal.has_last = false;
    terminal.pen = UnknownPen;
}

void device_show() {
    if (terminal.state != ScreenState::full_screen && terminal.state != ScreenState::handed_over) {
        enter_full_screen();
    }
    follow_signals();
    // Whoever follows the show gets its place as the frame comes.
    send_show_place();
    if (tty_guard.take_back_pending) return;  // not ours until `fg`
    const std::int64_t now_ns = device_now_ns();
    const ScreenFrame frame = capture_frame(now_ns, blink_hidden_at(now_ns - terminal.blink_epoch_ns));
    // The recording holds every frame, whether the terminal gets it or not.
    record_frame(frame);
    // Still writing an earlier frame: this one is dropped, and the newest
    // is shown once the terminal has taken that.
    if (!push_frame_output(tty_guard.tty)) {
        terminal.frame_dropped = true;
        return;
    }
    terminal.frame_dropped = false;
    // The second screen, below the first, where the terminal has room for both.
    const bool aside = screen_aside.shown && terminal.rows >= 2 * ScreenRows;
    // Its frame is built only where it is shown: kept off the stack, where
    // its 4 KB would lie above every frame's painting.
    static ScreenFrame aside_frame;
    bool current = last_frame_is_current(frame);
    if (aside) {
        aside_frame = frame;
        aside_frame.cells = screen_aside.cells;
        aside_frame.cursor_visible = false;
        current = current && terminal.has_last_aside && same_frame(terminal.last_aside, aside_frame);
    }
    if (current) return;
    const PaintTarget target = {
        terminal.colours,     terminal.repeat,       narrow_glyphs(),
        terminal.columns,     terminal.rows,         aside ? (terminal.rows - 2 * ScreenRows) / 2 : -1,
        terminal.pixel_width, terminal.pixel_height, host_options.font_width,
        terminal.sixel_width, terminal.sixel_height};
    // The chosen painter where the screen fits it, else text where that fits,
    // else the notice; two screens are text.
    const Painter* painter =
        terminal.text_only || aside || !terminal.painter->fits(target) ? &TextPainter : terminal.painter;
    if (!painter->fits(target)) {
        show_size_notice();
        return;
    }
    // Nothing is left of the frame before: its buffer takes this one.
    frame_output.bytes.clear();
    if (painter != terminal.showing) {
        // Another painter: what the last one drew taken away, all painted afresh.
        if (terminal.showing != nullptr) frame_output.bytes += terminal.showing->leave;
        frame_output.bytes += painter->enter;
        terminal.showing = painter;
        tty_guard.painter_leave = painter->leave[0] != '\0' ? painter->leave : nullptr;
        terminal.has_last = false;
    }
    const bool repainted = !terminal.has_last;
    painter->paint(terminal.has_last ? &terminal.last : nullptr, frame, target, terminal.pen,
                   frame_output.bytes);
    terminal.last = frame;
    terminal.has_last = true;
    if (aside) {
        // After a repaint the terminal is cleared: every cell of the second
        // screen is written, against a screen no cell of it can equal.
        static const ScreenFrame unknown = [] {
            ScreenFrame cleared{};
            for (std::size_t k = 0; k < cleared.cells.size(); k += 2) {
                cleared.cells[k] = 0xDB;
                cleared.cells[k + 1] = 0xFF;
            }
            cleared.cursor_column = cleared.cursor_row = 1;
            return cleared;
        }();
        PaintTarget below = target;
        below.rows_above += ScreenRows;
        TextPainter.paint(terminal.has_last_aside && !repainted ? &terminal.last_aside : &unknown,
                          aside_frame, below, terminal.pen, frame_output.bytes);
        terminal.last_aside = aside_frame;
    }
    terminal.has_last_aside = aside;
    start_frame_output(tty_guard.tty);
}

// The next instant at which blinking cells change, or INT64_MAX.
static std::int64_t next_blink_change_ns(std::int64_t now_ns) {
    if (!screen_blinks()) return std::numeric_limits<std::int64_t>::max();
    return now_ns + nanoseconds_to_blink_change(now_ns - terminal.blink_epoch_ns);
}

// Reads what the terminal has sent into the decoder.
static void read_terminal_input() {
    char bytes[256];
    const ssize_t count = read(tty_guard.tty, bytes, sizeof bytes);
    if (count <= 0) return;
    input_push(terminal.input, bytes, static_cast<std::size_t>(count));
}

// A key typed ahead or decoded already, or NoKeystroke; `partial` when the
// decoder holds the start of a sequence (a lone Esc, so far).
static int buffered_key(bool force, bool* partial) {
    *partial = false;
    if (terminal.typed_ahead_taken < terminal.typed_ahead.size())
        return terminal.typed_ahead[terminal.typed_ahead_taken++];
    InputEvent event;
    for (;;) {
        const InputResult result = input_next(terminal.input, force, &event);
        if (result == InputResult::partial) *partial = true;
        if (result != InputResult::event) return NoKeystroke;
        if (event.kind == InputKind::key) return event.key_code;
        // An answer after the start-up questions' time is up: too late to use, never a key.
    }
}

// Continued but in the background: sleeps until a signal (the SIGCONT of
// `fg`), a tenth of a second or the deadline; false once the deadline is past.
static bool wait_for_foreground(std::int64_t deadline_ns, const sigset_t* waiting) {
    const std::int64_t now_ns = device_now_ns();
    if (now_ns >= deadline_ns) return false;
    const std::int64_t wait_ns = deadline_ns - now_ns < 100'000'000 ? deadline_ns - now_ns : 100'000'000;
    const timespec timeout = {0, static_cast<long>(wait_ns)};
    (void)ppoll(nullptr, 0, &timeout, waiting);
    return true;
}

// The wait itself, with the stop, continue and resize signals held: they
// are taken only inside its sleeps (ppoll with `waiting`, the mask from
// before), so a continue that comes between the look at the pending flags
// and the sleep cannot leave the sleep unwoken with the picture not taken back.
static bool wait_key_signals_held(std::int64_t deadline_ns, KeyCode* key, const sigset_t* waiting);

bool device_wait_key(std::int64_t deadline_ns, KeyCode* key) {
    sigset_t held, waiting;
    sigemptyset(&held);
    sigaddset(&held, SIGCONT);
    sigaddset(&held, SIGTSTP);
    sigaddset(&held, SIGWINCH);
    sigprocmask(SIG_BLOCK, &held, &waiting);
    const bool got_key = wait_key_signals_held(deadline_ns, key, &waiting);
    sigprocmask(SIG_SETMASK, &waiting, nullptr);
    return got_key;
}

static bool wait_key_signals_held(std::int64_t deadline_ns, KeyCode* key, const sigset_t* waiting) {
    if (terminal.state != ScreenState::full_screen) device_show();
    if (!terminal.input_started) return false;
    // When the decoder began to hold the start of a sequence (a lone Esc, an
    // unended answer): kept across calls, so that the many short waits of a
    // transition end the wait as one long one would.
    std::int64_t& partial_since_ns = terminal.partial_since_ns;
    for (;;) {
        follow_signals();
        if (tty_guard.take_back_pending) {
            if (!wait_for_foreground(deadline_ns, waiting)) return false;
            continue;
        }
        const std::int64_t now_ns = device_now_ns();
        const bool force = partial_since_ns >= 0 && now_ns - partial_since_ns >= EscapeWaitMs * 1'000'000LL;
        bool partial = false;
        const int code = buffered_key(force, &partial);
        if (code != NoKeystroke) {
            partial_since_ns = -1;
            *key = static_cast<KeyCode>(code);
            return true;
        }
        // A presenter's key, or news of the show a follower follows.
        if (share_take_key(key)) return true;
        if (!partial)
            partial_since_ns = -1;
        else if (partial_since_ns < 0)
            partial_since_ns = now_ns;
        // The show's files changed and settled: given in place of a key.
        if (watch_take_change(now_ns)) {
            tell_audience_files_changed();
            *key = FilesChangedKey;
            return true;
        }
        if (now_ns >= deadline_ns) return false;

        // Sleep until input, the deadline, the blink's next change, the end of an
        // Esc's wait, or a change of the watched files settling.
        std::int64_t wake_ns = deadline_ns;
        const std::int64_t blink_ns = next_blink_change_ns(now_ns);
        if (blink_ns < wake_ns) wake_ns = blink_ns;
        if (partial_since_ns >= 0 && partial_since_ns + EscapeWaitMs * 1'000'000LL < wake_ns) {
            wake_ns = partial_since_ns + EscapeWaitMs * 1'000'000LL;
        }
        if (watch_settled_ns() < wake_ns) wake_ns = watch_settled_ns();
        // While a frame is on its way, the terminal taking more also wakes the wait.
        const bool writing = !frame_output.bytes.empty();
        // A place the audience's socket could not take yet: sent once it can.
        pollfd input[3 + SharePollRoom] = {
            {tty_guard.tty, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0},
            {watch_fd(), POLLIN, 0},
            {audience_fd_waiting(), POLLOUT, 0}};
        const int share_count = share_poll_fds(input + 3, SharePollRoom);
        timespec timeout{};
        const std::int64_t wait_ns = wake_ns > now_ns ? wake_ns - now_ns : 0;
        timeout.tv_sec = static_cast<time_t>(wait_ns / NanosecondsPerSecond);
        timeout.tv_nsec = static_cast<long>(wait_ns % NanosecondsPerSecond);
        // A descriptor of -1 (no watch, no place waiting) is passed over by ppoll.
        const int ready =
            ppoll(input, static_cast<nfds_t>(3 + share_count),
                  wake_ns == std::numeric_limits<std::int64_t>::max() ? nullptr : &timeout, waiting);
        if (ready < 0) {
            if (errno != EINTR) return false;
            if (tty_guard.resize_pending || tty_guard.take_back_pending) device_show();
            continue;
        }
        if (ready > 0) {
            if (input[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                // The terminal has gone: end as a hang-up would.
                drop_frame_output();
                device_leave();
                std::exit(ExitHangUp);
            }
            if ((input[0].revents & POLLOUT) && push_frame_output(tty_guard.tty) && terminal.frame_dropped) {
                device_show();  // the newest frame, in place of those dropped meanwhile
            }
            if (input[0].revents & POLLIN) read_terminal_input();
            if (input[1].revents & POLLIN) watch_read(device_now_ns());
            if (input[2].revents & POLLOUT) send_show_place();
            share_poll_done(input + 3, share_count);
            continue;
        }
        if (device_now_ns() >= blink_ns) device_show();
    }
}

void device_note_wait(std::uint16_t) {}

void device_leave() {
    if (terminal.state != ScreenState::full_screen && terminal.state != ScreenState::handed_over) return;
    release_terminal(true);
    terminal.state = ScreenState::left;
    terminal.colours = terminal.chosen_colours;  // the palette is the terminal's own again
}

void device_console_write(const char* text, std::size_t length, int attribute) {
    // With the full screen up, the text is in the screen memory already.
    if (terminal.state == ScreenState::full_screen || terminal.state == ScreenState::handed_over) return;
    std::string out;
    if (open_terminal()) {
        append_console_text(out, terminal.colours, text, length, attribute, narrow_glyphs());
        write_to_terminal(tty_guard.tty, out.data(), out.size());
        return;
    }
    terminal.colours = colour_mode_from_environment(host_options.colours);
    append_console_text(out, terminal.colours, text, length, attribute, narrow_glyphs());
    // A closed or full standard output loses the banner; nothing else fails.
    (void)write_all(STDOUT_FILENO, out.data(), out.size());
}

void device_hand_over() {
    // The shell runs over the console's text: pixels give way to it first.
    terminal.text_only = true;
    if (terminal.showing != &TextPainter) terminal.has_last = false;
    device_show();
    if (terminal.state != ScreenState::full_screen) return;
    release_terminal(false);
    terminal.state = ScreenState::handed_over;
}

void device_take_back() {
    terminal.text_only = false;
    if (terminal.state != ScreenState::handed_over) return;
    take_terminal();
}
