// The command interpreter: the program that COMSPEC names, else SHELL,
// started directly with no arguments and run interactively on the terminal
// (handed over by the caller) until the reader leaves it. KORVEX waits
// meanwhile, as system() waits, deaf to the keyboard's interrupt and quit signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "host/host.hpp"
#include "host/posix/child_process.hpp"

// The interpreter's path: COMSPEC, else SHELL; nullptr when neither is set.
static const char* named_interpreter() {
    for (const char* variable : {"COMSPEC", "SHELL"}) {
        const char* path = std::getenv(variable);
        if (path != nullptr && path[0] != '\0') return path;
    }
    return nullptr;
}

// Starts the interpreter and waits for it to end. False when it could not
// be started: the child reports a failed exec through a pipe that a
// successful exec closes.
static bool run_interpreter(const char* path) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    char* const argv[] = {const_cast<char*>(path), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        reset_child_signals();
        execv(path, argv);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return false;
    }
    int error = 0;
    ssize_t got;
    do got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return got == 0;  // the exit code is the interpreter's own business
}

// A job-control shell moves the terminal's foreground to its own process
// groups; if it ends without moving it back, KORVEX would be stopped the
// next time it set the terminal's modes. This takes the foreground back.
static void take_foreground_back(int terminal, pid_t foreground) {
    if (terminal < 0 || foreground != getpgrp() || tcgetpgrp(terminal) == foreground) return;
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &previous);
    (void)tcsetpgrp(terminal, foreground);
    sigaction(SIGTTOU, &previous, nullptr);
}

bool host_has_shell() { return true; }

bool shell_named() { return named_interpreter() != nullptr; }

int run_shell(const char* command) {
    (void)command;  // always empty: the interpreter stays interactive
    const char* path = named_interpreter();
    if (path == nullptr) return -1;

    std::fflush(stdout);
    std::fflush(stderr);
    // As system() does: the keyboard's signals are the interpreter's alone,
    // and no handler of SIGCHLD may reap the interpreter first. Ctrl-Z too:
    // an interactive interpreter ignores it, and KORVEX must not be stopped
    // under it while it has the terminal.
    struct sigaction ignore {};
    struct sigaction previous_interrupt {};
    struct sigaction previous_quit {};
    struct sigaction previous_stop {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &previous_interrupt);
    sigaction(SIGQUIT, &ignore, &previous_quit);
    sigaction(SIGTSTP, &ignore, &previous_stop);
    sigset_t child_signal, previous_mask;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_signal, &previous_mask);

    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    const pid_t foreground = terminal >= 0 ? tcgetpgrp(terminal) : -1;
    const bool started = run_interpreter(path);
    take_foreground_back(terminal, foreground);
    if (terminal >= 0) close(terminal);

    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    sigaction(SIGTSTP, &previous_stop, nullptr);
    sigaction(SIGQUIT, &previous_quit, nullptr);
    sigaction(SIGINT, &previous_interrupt, nullptr);
    return started ? 0 : -1;
}
