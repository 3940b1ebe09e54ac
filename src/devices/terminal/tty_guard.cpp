// Restoring the terminal on every way out: interrupt, termination, hang-up
// and quit end the program after restoring; a stop gives the terminal back
// and a continue asks the device to take it again; a crash restores and dies.
#include "devices/terminal/tty_guard.hpp"

#include "devices/terminal/palette_query.hpp"
#include "host/exit_codes.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

TtyGuard tty_guard = {-1, {}, false, 0, 0, 0, 0, 0};

const char LeaveFullScreen[] = "\x1b[?2026l\x1b[0m\x1b[?1l\x1b>\x1b[?25h\x1b[?1049l";
const std::size_t LeaveFullScreenLength = sizeof LeaveFullScreen - 1;

void write_to_terminal(const char* bytes, std::size_t length) {
    while (length > 0 && tty_guard.tty >= 0) {
        const ssize_t written = write(tty_guard.tty, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The terminal is written without waiting: wait here until it takes more.
            pollfd output = {tty_guard.tty, POLLOUT, 0};
            poll(&output, 1, -1);
            continue;
        }
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void set_raw_modes() {
    if (!tty_guard.modes_saved) return;
    termios raw = tty_guard.found_modes;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);  // ISIG stays: Ctrl-C, Ctrl-Z
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(tty_guard.tty, TCSANOW, &raw);
}

void set_found_modes() {
    if (tty_guard.modes_saved) tcsetattr(tty_guard.tty, TCSANOW, &tty_guard.found_modes);
}

void put_palette_back() {
    if (!tty_guard.palette_set) return;
    tty_guard.palette_set = 0;
    write_to_terminal(PaletteReset, PaletteResetLength);
}

// Only async-signal-safe calls from here on.
static void give_terminal_back() {
    if (!tty_guard.screen_taken) return;
    tty_guard.screen_taken = 0;
    put_palette_back();
    write_to_terminal(LeaveFullScreen, LeaveFullScreenLength);
    set_found_modes();
}

static void end_on_signal(int signal_number) {
    give_terminal_back();
    _exit(ExitOnSignal + signal_number);
}

static void stop_on_signal(int) {
    const int saved_errno = errno;
    tty_guard.stopped_taken = tty_guard.screen_taken;
    give_terminal_back();
    // Stop as the default action would, then go on here when continued.
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
    raise(SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop_set, nullptr);
    signal(SIGTSTP, stop_on_signal);
    errno = saved_errno;
}

static void continue_on_signal(int) {
    if (tty_guard.stopped_taken) tty_guard.take_back_pending = 1;
    tty_guard.stopped_taken = 0;
}

static void note_resize(int) { tty_guard.resize_pending = 1; }

static void die_on_signal(int signal_number) {
    give_terminal_back();
    // The handler is reset: raised again, the signal does what it would have.
    raise(signal_number);
}

static void restore_at_exit() { give_terminal_back(); }

static void handle(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void install_terminal_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) handle(signal_number, end_on_signal, 0);
    handle(SIGTSTP, stop_on_signal, SA_RESTART);
    handle(SIGCONT, continue_on_signal, SA_RESTART);
    handle(SIGWINCH, note_resize, SA_RESTART);
    for (int signal_number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
        handle(signal_number, die_on_signal, SA_RESETHAND | SA_NODEFER);
    }
    std::atexit(restore_at_exit);
}
