// The printer device. printer_put gathers the listing of one print command
// and printer_end_job sends it as one job to the printer that the setting
// KORVEX_PRINTER names: "|command" pipes the listing into that command, any
// other value is a file or device that the listing is appended to; unset (or
// empty), the system spooler takes it raw ("lp -o raw"). A printer that is
// missing, fails, stops reading or never reads loses the listing: nothing
// shows on the screen, the viewer waits for it about a second at most, as a
// PC's printer port gives up after its time-out, and the run's last lines
// on standard error say why it was lost.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "host/posix/child_process.hpp"
#include "io/io.hpp"

// The listing being written; emptied when its job is sent.
static std::vector<std::uint8_t> listing;

// How long a printer may take to accept the listing and end; one that is
// still at it then is given a moment more after its input is closed.
constexpr std::int64_t JobTime_ms = 1000;
constexpr std::int64_t EndGrace_ms = 100;

void printer_put(std::uint8_t byte) { listing.push_back(byte); }

// write_until's result when the deadline came first.
constexpr int TimedOut = -1;

// Writes as much of the listing as the printer takes before the deadline,
// on a descriptor that does not block. A printer that is gone (EPIPE, EIO,
// ...) takes no more. 0 when it took the whole listing, else the error that
// stopped it or TimedOut.
static int write_until(int fd, const std::vector<std::uint8_t>& bytes, std::int64_t deadline_ms) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + sent, bytes.size() - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const std::int64_t remaining_ms = deadline_ms - monotonic_ms();
            if (remaining_ms <= 0) return TimedOut;
            pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
            if (poll(&ready, 1, static_cast<int>(remaining_ms)) < 0 && errno != EINTR) return errno;
            continue;  // ready, hung up or timed out: the next write or the clock tells
        }
        return written < 0 ? errno : EIO;
    }
    return 0;
}

// Makes `fd` the child's descriptor `target`, kept open across exec.
static void place_descriptor(int fd, int target) {
    if (fd == target) {
        (void)fcntl(fd, F_SETFD, 0);
    } else {
        (void)dup2(fd, target);
    }
}

// Starts a printer program reading its input from a pipe, with its own
// output and errors thrown away, in a process group of its own (so that
// the whole of a piped command can be ended). Gives its process id and the
// pipe's writing end, not blocking; -1 when it cannot be started.
static pid_t start_printer(const char* const argv[], bool search_path, int* input) {
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return -1;
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        (void)setpgid(0, 0);
        place_descriptor(pipe_ends[0], STDIN_FILENO);
        if (null_fd >= 0) {
            place_descriptor(null_fd, STDOUT_FILENO);
            place_descriptor(null_fd, STDERR_FILENO);
        } else {
            close(STDOUT_FILENO);
            close(STDERR_FILENO);
        }
        reset_child_signals();
        char* const* arguments = const_cast<char* const*>(argv);
        if (search_path) {
            execvp(argv[0], arguments);
        } else {
            execv(argv[0], arguments);
        }
        _exit(127);
    }
    close(pipe_ends[0]);
    if (null_fd >= 0) close(null_fd);
    if (pid < 0) {
        close(pipe_ends[1]);
        return -1;
    }
    (void)setpgid(pid, pid);  // also here, so that it holds before any kill
    (void)fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK);
    *input = pipe_ends[1];
    return pid;
}

// Printer programs that had the whole listing but were still at work when
// the viewer went on; reaped at the next print command.
static std::vector<pid_t> printers_at_work;

static void reap_finished_printers() {
    std::erase_if(printers_at_work, [](pid_t pid) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        return ended == pid || (ended < 0 && errno != EINTR);
    });
}

// finish_printer's results besides a wait status.
constexpr int StillAtWork = -1;  // it had the whole listing and goes on printing
constexpr int GivenUp = -2;      // it was ended before it had the listing

// Waits a bounded time for the printer program to end. One that has the
// whole listing is then left to finish it by itself; one that has not is
// ended with everything it started, and reaped. Gives the wait status of a
// program that ended by itself, else StillAtWork or GivenUp.
static int finish_printer(pid_t pid, bool listing_delivered, std::int64_t deadline_ms) {
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0 && errno != EINTR) return StillAtWork;  // reaped elsewhere: nothing to tell
        if (monotonic_ms() >= deadline_ms) break;
        const timespec pause{.tv_sec = 0, .tv_nsec = 10'000'000};
        nanosleep(&pause, nullptr);
    }
    if (listing_delivered) {
        printers_at_work.push_back(pid);
        return StillAtWork;
    }
    (void)kill(-pid, SIGKILL);
    (void)kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return GivenUp;
}

constexpr char TooSlow[] = "it took no more of it within a second";

// `printer` names the printer in the message: the setting, or lp.
static void pipe_to_program(const char* const argv[], bool search_path, const std::vector<std::uint8_t>& job,
                            const char* printer) {
    int input = -1;
    const pid_t pid = start_printer(argv, search_path, &input);
    if (pid < 0) {
        note_print_failure("%s: %s", quoted_name(printer).c_str(), std::strerror(errno));
        return;
    }
    const std::int64_t deadline_ms = monotonic_ms() + JobTime_ms;
    const int written = write_until(input, job, deadline_ms);
    close(input);  // the end of the listing
    const int end = finish_printer(pid, written == 0, std::max(deadline_ms, monotonic_ms() + EndGrace_ms));

    // Why it failed: the program's own end tells most, then the writing.
    const std::string name = quoted_name(printer);
    if (end >= 0 && WIFEXITED(end) && WEXITSTATUS(end) == 127) {
        note_print_failure("%s: command not found", name.c_str());
    } else if (end >= 0 && WIFEXITED(end) && WEXITSTATUS(end) != 0) {
        note_print_failure("%s: ended with exit status %d", name.c_str(), WEXITSTATUS(end));
    } else if (end >= 0 && WIFSIGNALED(end)) {
        note_print_failure("%s: ended by signal %d", name.c_str(), WTERMSIG(end));
    } else if (written == TimedOut || end == GivenUp) {
        note_print_failure("%s: %s", name.c_str(), TooSlow);
    } else if (written != 0) {
        note_print_failure("%s: %s", name.c_str(), std::strerror(written));
    }
}

static void append_to_file(const char* path, const std::vector<std::uint8_t>& job) {
    // Not blocking, so that a FIFO nobody reads or a device that is not
    // ready cannot hold the viewer up.
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        note_print_failure("%s: %s", quoted_name(path).c_str(), std::strerror(errno));
        return;
    }
    int written = write_until(fd, job, monotonic_ms() + JobTime_ms);
    if (close(fd) != 0 && written == 0 && errno != EINTR) written = errno;
    if (written == TimedOut) {
        note_print_failure("%s: %s", quoted_name(path).c_str(), TooSlow);
    } else if (written != 0) {
        note_print_failure("%s: %s", quoted_name(path).c_str(), std::strerror(written));
    }
}

void printer_end_job() {
    std::vector<std::uint8_t> job;
    job.swap(listing);
    reap_finished_printers();

    // A printer that stops reading must give EPIPE, not end KORVEX.
    struct sigaction ignore_pipe {};
    struct sigaction previous_pipe {};
    ignore_pipe.sa_handler = SIG_IGN;
    sigemptyset(&ignore_pipe.sa_mask);
    sigaction(SIGPIPE, &ignore_pipe, &previous_pipe);

    const char* setting = std::getenv("KORVEX_PRINTER");
    if (setting != nullptr && setting[0] == '|') {
        // The user's own command, so it is given to their shell as written.
        const char* const argv[] = {"/bin/sh", "-c", setting + 1, nullptr};
        pipe_to_program(argv, false, job, setting);
    } else if (setting != nullptr && setting[0] != '\0') {
        append_to_file(setting, job);
    } else {
        const char* const argv[] = {"lp", "-o", "raw", nullptr};
        pipe_to_program(argv, true, job, "lp");
    }

    sigaction(SIGPIPE, &previous_pipe, nullptr);
}
