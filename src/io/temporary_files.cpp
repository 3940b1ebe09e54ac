// Temporary files and directories beside the files they become: fresh names
// taken with O_EXCL, never an existing file, link or device; the ones still
// open are remembered so that a signal that ends the program removes them.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/io.hpp"

unsigned next_temp_number = 0;

// A temporary file not yet renamed or removed. The handler below reads these
// at any moment, so a slot is filled before it is marked used.
struct LiveTempFile {
    volatile sig_atomic_t used;
    char path[PATH_MAX];
};
constexpr int LiveTempLimit = 8;  // a program has one or two at a time
// Written by: create_temp_file and forget_temp_file; read by the handler.
static LiveTempFile live_temp_files[LiveTempLimit];

static void remember_temp_file(const std::string& path) {
    if (path.size() >= PATH_MAX) return;  // still removed on every failure, only not on a signal
    for (LiveTempFile& slot : live_temp_files) {
        if (slot.used) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used = 1;
        return;
    }
}

void forget_temp_file(const std::string& path) {
    for (LiveTempFile& slot : live_temp_files)
        if (slot.used && path == slot.path) slot.used = 0;
}

std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int create_temp_file(const std::string& directory, std::string& temp_path, int& fd) {
    // A hidden name, short whatever the file's own name is; the pid and the
    // count keep two writers (and two programs) apart, O_EXCL does the rest.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path = directory + "/.korvex-" + std::to_string(getpid()) + "-" +
                    std::to_string(next_temp_number++) + ".tmp";
        fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            remember_temp_file(temp_path);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int create_temp_directory(const std::string& directory, std::string& temp_path) {
    std::string name = directory + "/.korvex-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) return errno;
    temp_path = name;
    return 0;
}

// Removes what is left, then ends the program by the signal it got: the
// signal is held while this runs, and taken as the default once it returns.
static void remove_temp_files_and_end(int signal_number) {
    const int saved_errno = errno;
    for (LiveTempFile& slot : live_temp_files)
        if (slot.used) unlink(slot.path);
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    errno = saved_errno;
}

void remove_temp_files_on_signals() {
    for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
        struct sigaction found {};
        // A signal ignored when the program started (nohup, a background job) stays ignored.
        if (sigaction(signal_number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_temp_files_and_end;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
    signal(SIGXFSZ, SIG_IGN);
}
