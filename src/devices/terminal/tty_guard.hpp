// The terminal's modes as they were found and the way back to them from
// anywhere: normal endings, exit, stop and continue, and fatal signals.
// The device decides when to take the terminal; this keeps it recoverable.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>

struct TtyGuard {
    int tty;  // the controlling terminal, -1 while none is open
    termios found_modes;
    bool modes_saved;
    volatile sig_atomic_t screen_taken;       // raw modes and the alternate screen are in force
    volatile sig_atomic_t stopped_taken;      // the screen was taken when the program was stopped
    volatile sig_atomic_t take_back_pending;  // continued after a stop: take the terminal again
    volatile sig_atomic_t resize_pending;     // the terminal changed size
    volatile sig_atomic_t palette_set;        // the terminal's 16 palette entries are the VGA colours
    const char* volatile painter_leave;       // what takes the painter's images away (nullptr: none)
};
// Written by: the terminal device and the signal handlers here.
extern TtyGuard tty_guard;

// What gives the user's terminal back after the full screen: synchronized
// output ended, colours reset, normal cursor and keypad modes, the cursor
// shown, the alternate screen left. Constant, so a signal handler can write it.
extern const char LeaveFullScreen[];
extern const std::size_t LeaveFullScreenLength;

// Takes away what the painter drew that text cannot cover (its images),
// then puts the terminal's own palette entries back when the VGA ones were set
// (async-signal-safe: the string is built before they are set).
void put_palette_back();

// Raw input (no echo, no line editing, bytes as they come) with the signal
// keys kept, and no output processing; or the modes as they were found.
void set_raw_modes();
void set_found_modes();

// Installs the handlers that restore the terminal on every way out.
void install_terminal_signals();

// Whether the program's process group has the terminal (the shell gives it
// on `fg`): only then may the device take it again after a stop.
bool terminal_in_foreground();
