// The signals of a child about to exec a host program: handlers would be
// reset by exec anyway, but ignored signals and the blocked mask are
// inherited, so both are put back to their defaults here.
#include "host/posix/child_process.hpp"

#include <signal.h>

void reset_child_signals() {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
        // Numbers that are not signals, or are reserved, refuse; that is harmless.
        (void)sigaction(signal_number, &default_action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    (void)sigprocmask(SIG_SETMASK, &none, nullptr);
}
