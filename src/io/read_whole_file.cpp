// A whole file read at once, up to a limit. Only regular files are read,
// and opening never waits: a FIFO with no writer, a device or a directory
// gives a failure of its own at once instead of a hang or endless bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/io.hpp"

int read_whole_fd(int fd, std::size_t limit, std::string& bytes) {
    bytes.clear();
    char block[65536];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (bytes.size() + static_cast<std::size_t>(got) > limit) return IoTooLarge;
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

// The failure for a file that is not a regular one.
static int kind_failure(mode_t mode) {
    if (S_ISDIR(mode)) return EISDIR;
    if (S_ISFIFO(mode)) return IoFifo;
    if (S_ISSOCK(mode)) return IoSocket;
    return IoDevice;
}

int read_whole_file(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO ? IoSocket : errno;
    struct stat status {};
    int failure = fstat(fd, &status) != 0 ? errno : 0;
    if (failure == 0 && !S_ISREG(status.st_mode)) failure = kind_failure(status.st_mode);
    if (failure == 0 && static_cast<std::uintmax_t>(status.st_size) > limit) failure = IoTooLarge;
    // A regular file is read as any other: O_NONBLOCK only kept the open from waiting.
    if (failure == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failure = errno;
    if (failure == 0) failure = read_whole_fd(fd, limit, bytes);
    close(fd);
    if (failure != 0) bytes.clear();
    return failure;
}
