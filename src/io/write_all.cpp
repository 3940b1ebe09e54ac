// All of a buffer written to a file descriptor: the one loop every writer
// uses, short writes continued and interruptions retried.
#include <unistd.h>

#include <cerrno>

#include "io/io.hpp"

int write_all(int fd, const void* bytes, std::size_t size) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, next, size);
        if (written < 0 && errno == EINTR) continue;
        // A write that takes nothing and reports nothing: the file is full.
        if (written <= 0) return written < 0 ? errno : ENOSPC;
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}
