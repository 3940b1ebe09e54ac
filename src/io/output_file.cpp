// Outputs that never destroy what they are written to. A regular file (or a
// new one) is written by a temporary name beside it and renamed over it when
// complete, keeping its permission bits; a symbolic link is written through,
// the file it points to replaced and the link kept; a character device, a
// FIFO or a socket is opened and written into, never replaced; "-" is
// standard output. Directories, block devices, links to nothing and
// terminals are refused before anything is made.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "io/io.hpp"

// Connects to a socket, which cannot be opened as a file is.
static int connect_socket(const std::string& path, int& fd) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return ENAMETOOLONG;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    const int failure = errno;
    close(fd);
    fd = -1;
    return failure;
}

// A device, FIFO or socket: written into as it is. A FIFO waits here for its
// reader, as a shell's redirection does.
static int open_in_place(OutputFile& out, const std::string& path, mode_t mode) {
    out.path = path;
    if (S_ISSOCK(mode)) return connect_socket(path, out.fd);
    do out.fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (out.fd < 0 && errno == EINTR);
    if (out.fd < 0) return errno;
    if (isatty(out.fd)) {
        close(out.fd);
        out.fd = -1;
        return IoTerminal;
    }
    return 0;
}

// A regular file, or a new one at out.path: replaced when complete, or
// truncated and written as it goes.
static int open_regular(OutputFile& out, const struct stat* found, OutputWay way) {
    const char* path = out.path.c_str();
    if (way == OutputWay::as_it_goes) {
        out.fd = found != nullptr ? open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC)
                                  : open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        return out.fd < 0 ? errno : 0;
    }
    if (found != nullptr) {
        // Only what we may write is replaced: a file we could not open for
        // writing (no right, a read-only mount, the system's link rules) stays.
        const int probe = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) return errno;
        close(probe);
    }
    if (const int failure = create_temp_file(directory_of(out.path), out.temp_path, out.fd)) return failure;
    if (found != nullptr) {
        if (fchmod(out.fd, found->st_mode & 0777) != 0) {
            const int failure = errno;
            output_discard(out);
            return failure;
        }
        // The owner and group kept where the system lets us (root may give
        // both; anyone a group of their own); else they are ours.
        if ((found->st_uid != geteuid() || found->st_gid != getegid()) &&
            fchown(out.fd, found->st_uid, found->st_gid) != 0) {
            (void)!fchown(out.fd, static_cast<uid_t>(-1), found->st_gid);
        }
    }
    return 0;
}

int output_open(OutputFile& out, const std::string& target, OutputWay way) {
    out = OutputFile{};
    if (target == "-") {
        if (isatty(STDOUT_FILENO)) return IoStdoutTerminal;
        out.path = target;
        out.fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        return out.fd < 0 ? errno : 0;
    }
    struct stat status {};
    if (lstat(target.c_str(), &status) != 0) {
        if (errno != ENOENT) return errno;
        out.path = target;  // a new file (a missing directory fails as it is made)
        return open_regular(out, nullptr, way);
    }
    const bool link = S_ISLNK(status.st_mode);
    // Written through: the link's target is what is written or replaced. A
    // link to nothing is refused rather than followed into making a file
    // wherever it points.
    if (link && stat(target.c_str(), &status) != 0) return errno == ENOENT ? IoDanglingLink : errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (S_ISBLK(status.st_mode)) return IoBlockDevice;
    // Opened by the link's own name, which open follows: a link to what a
    // descriptor holds (/dev/stdout onto a pipe) has no path to resolve.
    if (!S_ISREG(status.st_mode)) return open_in_place(out, target, status.st_mode);
    out.path = target;
    if (link) {
        // The file is replaced where it is: its temporary file goes beside it.
        char* resolved = realpath(target.c_str(), nullptr);
        if (resolved == nullptr) return errno;
        out.path = resolved;
        std::free(resolved);
    }
    return open_regular(out, &status, way);
}

int output_commit(OutputFile& out) {
    int failure = 0;
    // close can be the first to report a full disk (network file systems);
    // an interrupted close has closed all the same.
    if (out.fd >= 0 && close(out.fd) != 0 && errno != EINTR) failure = errno;
    out.fd = -1;
    if (out.temp_path.empty()) return failure;
    if (failure == 0 && rename(out.temp_path.c_str(), out.path.c_str()) != 0) failure = errno;
    // Nothing more can be done if removing fails; the failure reported is the first one.
    if (failure != 0) unlink(out.temp_path.c_str());
    forget_temp_file(out.temp_path);
    out.temp_path.clear();
    return failure;
}

void output_discard(OutputFile& out) {
    if (out.fd >= 0) close(out.fd);
    out.fd = -1;
    if (out.temp_path.empty()) return;
    unlink(out.temp_path.c_str());
    forget_temp_file(out.temp_path);
    out.temp_path.clear();
}

int write_new_file(const std::string& path, const void* bytes, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int failure = write_all(fd, bytes, size);
    if (close(fd) != 0 && errno != EINTR && failure == 0) failure = errno;
    if (failure != 0) unlink(path.c_str());
    return failure;
}

int write_output_file(const std::string& target, const void* bytes, std::size_t size) {
    OutputFile out;
    if (const int failure = output_open(out, target)) return failure;
    if (const int failure = write_all(out.fd, bytes, size)) {
        output_discard(out);
        return failure;
    }
    return output_commit(out);
}
