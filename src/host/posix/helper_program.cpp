// Running one of the package's helper programs in place of this one, or
// beside it on a socket (korvex-audience): looked for beside the running
// program (the build tree), then in the helper directory relative to it (an
// install), never on PATH.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "host/posix/child_process.hpp"
#include "korvex_version.hpp"

// The directory of the running program, from /proc/self/exe; "." when unknown.
static std::string own_directory() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string self(path, static_cast<std::size_t>(length));
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? "." : self.substr(0, slash == 0 ? 1 : slash);
}

// The helper's path, or an empty string when neither place has it; the
// message then says how to get it.
static std::string find_helper_program(const char* program, const char* option) {
    const std::string directory = own_directory();
    const std::string places[] = {
        directory + "/" + program,                                      // build tree
        directory + "/" + KorvexHelperDirFromPrograms + "/" + program,  // installed
    };
    for (const std::string& place : places) {
        if (access(place.c_str(), X_OK) == 0) return place;
    }
    std::fprintf(stderr,
                 "korvex: %s needs the helper program %s, found neither as %s nor as %s;\n"
                 "install the korvex package, or build it from the source tree with 'make'\n",
                 option, program, quoted_name(places[0].c_str()).c_str(),
                 quoted_name(places[1].c_str()).c_str());
    return std::string();
}

int run_helper_program(const char* program, const char* option, char** argv) {
    const std::string place = find_helper_program(program, option);
    if (place.empty()) return ExitUsage;
    execv(place.c_str(), argv);
    std::fprintf(stderr, "korvex: cannot run %s: %s\n", quoted_name(place.c_str()).c_str(),
                 std::strerror(errno));
    return ExitUsage;
}

int spawn_helper_program(const char* program, const char* option, char** argv, int pass_fd) {
    const std::string place = find_helper_program(program, option);
    if (place.empty()) return -1;
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "korvex: cannot start %s: %s\n", program, std::strerror(errno));
        return -1;
    }
    if (child == 0) {
        reset_child_signals();
        if (dup2(pass_fd, HelperSocketFd) < 0) _exit(ExitUsage);
        execv(place.c_str(), argv);
        std::fprintf(stderr, "korvex: cannot run %s: %s\n", quoted_name(place.c_str()).c_str(),
                     std::strerror(errno));
        _exit(ExitUsage);
    }
    return child;
}
