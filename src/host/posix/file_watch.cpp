// Watching the show's files with inotify. Editors save by writing a new file
// and renaming it over the old one, so the directories are watched, and a
// change is any event there on a name that matters: written, renamed in or
// out, removed, touched. A save that is finished (a file renamed into place,
// a write closed, the attributes set after it) is given at once; other
// changes settle for SettleNs first, as a file may still be open for writing
// or a name gone may be about to come back.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "host/posix/host_path.hpp"
#include "io/io.hpp"

constexpr std::int64_t SettleNs = 50'000'000;
constexpr std::int64_t NoChange = std::numeric_limits<std::int64_t>::max();
constexpr std::uint32_t ChangeEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB;

struct WatchedNames {
    int wd;                    // the directory's watch
    std::string name_pattern;  // DOS pattern of the names that matter there
};

struct FileWatch {
    int fd;  // the inotify instance, -1 when not watching
    std::vector<WatchedNames> watched;
    std::int64_t settled_at_ns;  // when the changes seen have settled; NoChange
    bool hold_signals;
};
// Written by: the routines below.
static FileWatch file_watch = {-1, {}, NoChange, false};

// The names of watched directories written to and not yet closed: while any
// is, a change waits to settle however it ended.
struct OpenWrite {
    int wd;
    std::string name;
};
// Written by: watch_read, watch_take_change, watch_stop.
static std::vector<OpenWrite> open_writes;

static volatile sig_atomic_t ending_signal;  // a signal that ends the program, come while held

static void note_ending_signal(int signal_number) { ending_signal = signal_number; }

// The signals that end the program, as a set.
static sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal_number);
    return set;
}

bool watch_start(bool hold_signals) {
    if (file_watch.fd < 0) file_watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (file_watch.fd < 0) return false;
    file_watch.hold_signals = hold_signals;
    if (hold_signals) {
        const sigset_t held = ending_signals();
        sigprocmask(SIG_BLOCK, &held, nullptr);
    }
    return true;
}

int watch_files(const char* directory, const char* name_pattern) {
    if (file_watch.fd < 0) return EBADF;
    char host[PathLimit];
    host_path(directory[0] == '\0' ? "." : directory, host);
    std::string path = host;
    std::string names = name_pattern;
    // A directory that does not exist (yet, or any more: rm -rf show, then
    // korvex-convert deck.txt show) is watched for in the nearest directory
    // above it that exists; its making is a change, and the registration
    // after that change watches it.
    for (;;) {
        const int wd = inotify_add_watch(file_watch.fd, path.c_str(), ChangeEvents | IN_ONLYDIR);
        if (wd >= 0) {
            file_watch.watched.push_back({wd, names});
            return 0;
        }
        if (errno != ENOENT) return errno;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const std::size_t slash = path.find_last_of('/');
        names = slash == std::string::npos ? path : path.substr(slash + 1);
        if (names.empty() || names == "." || names == "..") return ENOENT;
        path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }
}

void watch_forget() { file_watch.watched.clear(); }

void watch_stop() {
    if (file_watch.fd >= 0) close(file_watch.fd);
    if (file_watch.hold_signals) {
        const sigset_t held = ending_signals();
        sigprocmask(SIG_UNBLOCK, &held, nullptr);
    }
    file_watch = FileWatch{-1, {}, NoChange, false};
    open_writes.clear();
    ending_signal = 0;
}

int watch_fd() { return file_watch.fd; }

// Whether an event is about a name that matters: one of a watched
// directory's names, or the directory itself gone, or events lost.
static bool matters(const inotify_event& event) {
    if (event.mask & (IN_Q_OVERFLOW | IN_IGNORED)) return true;
    for (const WatchedNames& names : file_watch.watched) {
        if (names.wd != event.wd) continue;
        if (event.len == 0 || dos_name_matches(names.name_pattern.c_str(), event.name)) return true;
    }
    return false;
}

// Keeps open_writes up to date with an event that matters; gives whether it
// finished a save: a rename into place, a write closed, or the attributes
// set on a name no longer open (editors that chmod or touch after closing).
// A removal or a rename away is not finished: an editor may be about to
// write the name again.
static bool finishes_save(const inotify_event& event) {
    if (event.len == 0) return false;
    const auto open = std::find_if(open_writes.begin(), open_writes.end(), [&](const OpenWrite& write) {
        return write.wd == event.wd && write.name == event.name;
    });
    if (event.mask & (IN_MODIFY | IN_CREATE)) {
        if (open == open_writes.end() && !(event.mask & IN_ISDIR))
            open_writes.push_back({event.wd, event.name});
        return (event.mask & IN_ISDIR) != 0;
    }
    if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM)) {
        if (open != open_writes.end()) open_writes.erase(open);
        return (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0;
    }
    return (event.mask & IN_ATTRIB) != 0 && open == open_writes.end();
}

void watch_read(std::int64_t now_ns) {
    if (file_watch.fd < 0) return;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t length = read(file_watch.fd, events, sizeof events);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (matters(*event)) {
                // Finished with no other write open: at once (kept if already due sooner).
                if (finishes_save(*event) && open_writes.empty())
                    file_watch.settled_at_ns = std::min(file_watch.settled_at_ns, now_ns);
                else
                    file_watch.settled_at_ns = now_ns + SettleNs;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

std::int64_t watch_settled_ns() { return file_watch.settled_at_ns; }

bool watch_take_change(std::int64_t now_ns) {
    if (now_ns < file_watch.settled_at_ns) return false;
    file_watch.settled_at_ns = NoChange;
    // A write left open this long is taken as it stands; its close is a change again.
    open_writes.clear();
    return true;
}

bool watch_wait(int* signal_number) {
    // Held until now, they only end the wait (whatever handlers a writer installed meanwhile).
    struct sigaction action = {};
    action.sa_handler = note_ending_signal;
    sigemptyset(&action.sa_mask);
    for (int held : {SIGINT, SIGTERM, SIGHUP}) sigaction(held, &action, nullptr);
    sigset_t waiting;  // the mask while waiting: the ending signals come through
    sigprocmask(SIG_SETMASK, nullptr, &waiting);
    for (int held : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&waiting, held);
    // An export's wait keeps the settle time whatever the events: the export's
    // own output, written into a watched directory, must not start it again
    // at once.
    const std::int64_t started_ns = monotonic_ns();
    const sigset_t held = ending_signals();
    const timespec no_wait{};
    for (;;) {
        // A held signal is taken here too: ppoll lets one through only when
        // it waits, and with a change always ready it would never wait.
        const int pending = sigtimedwait(&held, nullptr, &no_wait);
        if (pending > 0) ending_signal = pending;
        if (ending_signal != 0) {
            *signal_number = ending_signal;
            return false;
        }
        const std::int64_t now_ns = monotonic_ns();
        if (now_ns >= started_ns + SettleNs && watch_take_change(now_ns)) return true;
        pollfd input = {file_watch.fd, POLLIN, 0};
        timespec timeout{};
        const std::int64_t due_ns = file_watch.settled_at_ns == NoChange
                                        ? NoChange
                                        : std::max(file_watch.settled_at_ns, started_ns + SettleNs);
        if (due_ns != NoChange && due_ns > now_ns) {
            timeout.tv_sec = static_cast<time_t>((due_ns - now_ns) / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>((due_ns - now_ns) % 1'000'000'000);
        }
        const int ready = ppoll(&input, 1, due_ns == NoChange ? nullptr : &timeout, &waiting);
        if (ready < 0 && errno != EINTR) {
            *signal_number = 0;
            return false;
        }
        if (ready > 0) watch_read(monotonic_ns());
    }
}
