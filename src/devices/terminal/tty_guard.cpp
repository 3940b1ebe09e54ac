// Restoring the terminal on every way out: interrupt, termination, hang-up
// and quit end the program after restoring; a stop gives the terminal back
// and a continue asks the device to take it again; every other fatal signal
// (a crash, an outside kill) restores and dies of that signal.
#include "devices/terminal/tty_guard.hpp"

#include "devices/terminal/palette_mode.hpp"
#include "devices/terminal/terminal_write.hpp"
#include "host/exit_codes.hpp"
#include "share/share.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

TtyGuard tty_guard = {-1, {}, false, 0, 0, 0, 0, 0, nullptr};

const char LeaveFullScreen[] = "\x1b[?2026l\x1b[0m\x1b[?1l\x1b>\x1b[?25h\x1b[?1049l";
const std::size_t LeaveFullScreenLength = sizeof LeaveFullScreen - 1;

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
    if (const char* leave = tty_guard.painter_leave) {
        std::size_t length = 0;
        while (leave[length] != '\0') ++length;
        write_to_terminal(tty_guard.tty, leave, length, false);
    }
    if (!tty_guard.palette_set) return;
    tty_guard.palette_set = 0;
    write_to_terminal(tty_guard.tty, terminal_palette.restore, terminal_palette.restore_length, false);
}

// Only async-signal-safe calls from here on.

// Runs with SIGTTOU blocked, so that a program no longer in the foreground
// (the shell took the terminal back after a Ctrl-Z) is not stopped by its
// own tcsetattr or write, as a blocked SIGTTOU is never sent for them.
static void give_terminal_back() {
    if (!tty_guard.screen_taken) return;
    tty_guard.screen_taken = 0;
    sigset_t tty_output, previous;
    sigemptyset(&tty_output);
    sigaddset(&tty_output, SIGTTOU);
    sigprocmask(SIG_BLOCK, &tty_output, &previous);
    put_palette_back();
    write_to_terminal(tty_guard.tty, LeaveFullScreen, LeaveFullScreenLength, false);
    set_found_modes();
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// A shared show's socket goes with the show (its followers see the end).
static void remove_share_socket() {
    if (share_socket_file[0] != '\0') unlink(share_socket_file);
}

static void end_on_signal(int signal_number) {
    give_terminal_back();
    remove_share_socket();
    _exit(ExitOnSignal + signal_number);
}

static void handle(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

static volatile sig_atomic_t continues;  // SIGCONTs seen, counted by continue_on_signal

// Ctrl-Z: the terminal given back, then a stop as the default action would
// make it, unless a continue has already come (`fg` typed quickly, or the
// shell that took the terminal sent one): stopping after it would stop for
// good, with no one left to continue the program. The stop is raised while
// SIGTSTP is blocked (it is, in its own handler) and taken only when the
// handler returns; a continue after the raise discards it, so every order
// of stop and continue ends running.
static void stop_on_signal(int) {
    const int saved_errno = errno;
    const sig_atomic_t continues_before = continues;
    tty_guard.stopped_taken = tty_guard.screen_taken;
    give_terminal_back();
    handle(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);
    if (continues != continues_before) {
        // Continued already: the pending stop is discarded by ignoring it.
        handle(SIGTSTP, SIG_IGN, 0);
        handle(SIGTSTP, stop_on_signal, SA_RESTART);
    }
    errno = saved_errno;
}

static void continue_on_signal(int) {
    continues = continues + 1;
    // After a stop the handler is the default one: put ours back.
    handle(SIGTSTP, stop_on_signal, SA_RESTART);
    if (tty_guard.stopped_taken) tty_guard.take_back_pending = 1;
    tty_guard.stopped_taken = 0;
}

static void note_resize(int) { tty_guard.resize_pending = 1; }

static void die_on_signal(int signal_number) {
    give_terminal_back();
    remove_share_socket();
    // The handler is reset: raised again, the signal does what it would have.
    raise(signal_number);
}

static void restore_at_exit() { give_terminal_back(); }

// Signals whose default action ends the program, and how it ends here once
// the terminal is restored. Those ended by exit give 128 + the number; the
// others are raised again, so a core dump or a parent's wait sees them.
enum class Ending { exit_code, raise_again };
struct FatalSignal {
    int number;
    Ending ending;
};
// clang-format off
constexpr FatalSignal FatalSignals[] = {
    {SIGINT,    Ending::exit_code},    // Ctrl-C
    {SIGTERM,   Ending::exit_code},    // kill
    {SIGHUP,    Ending::exit_code},    // the terminal hung up
    {SIGQUIT,   Ending::exit_code},    // Ctrl-backslash
    {SIGPIPE,   Ending::raise_again},  // from outside: the recording's writes never raise it
    {SIGABRT,   Ending::raise_again},  // abort(), a library's failed assertion
    {SIGSEGV,   Ending::raise_again},  // a crash
    {SIGBUS,    Ending::raise_again},  // a crash: a mapped file gone short
    {SIGFPE,    Ending::raise_again},  // a crash: a division by zero
    {SIGILL,    Ending::raise_again},  // a crash: an illegal instruction
    {SIGSYS,    Ending::raise_again},  // a system call a filter refuses
    {SIGTRAP,   Ending::raise_again},  // a breakpoint with no debugger
    {SIGXCPU,   Ending::raise_again},  // the CPU time limit
    {SIGXFSZ,   Ending::raise_again},  // the file size limit
    {SIGUSR1,   Ending::raise_again},  // from outside, unused here
    {SIGUSR2,   Ending::raise_again},  // from outside, unused here
    {SIGALRM,   Ending::raise_again},  // from outside, unused here
    {SIGVTALRM, Ending::raise_again},  // from outside, unused here
    {SIGPROF,   Ending::raise_again},  // from outside, unused here
    {SIGIO,     Ending::raise_again},  // from outside, unused here
    {SIGPWR,    Ending::raise_again},  // from outside, unused here
    {SIGSTKFLT, Ending::raise_again},  // from outside, unused here
};
// clang-format on

void install_terminal_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const FatalSignal& fatal : FatalSignals) {
        if (fatal.ending == Ending::exit_code)
            handle(fatal.number, end_on_signal, 0);
        else
            handle(fatal.number, die_on_signal, SA_RESETHAND | SA_NODEFER);
    }
    // The real-time signals end the program by default too.
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
        handle(number, die_on_signal, SA_RESETHAND | SA_NODEFER);
    }
    handle(SIGTSTP, stop_on_signal, SA_RESTART);
    handle(SIGCONT, continue_on_signal, SA_RESTART);
    handle(SIGWINCH, note_resize, SA_RESTART);
    std::atexit(restore_at_exit);
}

bool terminal_in_foreground() { return tty_guard.tty >= 0 && tcgetpgrp(tty_guard.tty) == getpgrp(); }
