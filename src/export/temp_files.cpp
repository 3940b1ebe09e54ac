// Writing a file by a temporary name in its own directory and renaming it on
// success, so that a failure (no room, no right, a vanished directory) never
// leaves a half-written file under the name asked for; and the failure's text.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "export/export.hpp"
#include "export/export_files.hpp"

static std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int create_temp_beside(const std::string& path, std::string& temp_path, int& fd) {
    // A hidden name of our own, short whatever the file's name is: the pid and
    // a count keep two writers (and two programs) apart; O_EXCL does the rest.
    static unsigned count = 0;
    const std::string directory = directory_of(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path =
            directory + "/.korvex-" + std::to_string(getpid()) + "-" + std::to_string(count++) + ".tmp";
        fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int write_all(int fd, const void* bytes, std::size_t size) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, next, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int commit_temp(int fd, const std::string& temp_path, const std::string& path) {
    // close can be the first to report a full disk (on network file systems).
    if (close(fd) != 0) {
        const int error_number = errno;
        discard_temp(-1, temp_path);
        return error_number;
    }
    return rename_temp(temp_path, path);
}

int rename_temp(const std::string& temp_path, const std::string& path) {
    if (rename(temp_path.c_str(), path.c_str()) != 0) {
        const int error_number = errno;
        discard_temp(-1, temp_path);
        return error_number;
    }
    return 0;
}

void discard_temp(int fd, const std::string& temp_path) {
    if (fd >= 0) close(fd);
    // Nothing more can be done if this fails; the failure being reported is the first one.
    unlink(temp_path.c_str());
}

std::string export_failure_text(const std::string& path, int error_number) {
    return path + ": " + std::strerror(error_number);
}
