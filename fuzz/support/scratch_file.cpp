// The fuzz targets' scratch file: a memory file named by its descriptor,
// rewritten for each input, and the check they abort with.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fuzz_support.hpp"

void check(bool condition) {
    if (!condition) std::abort();
}

const char* scratch_file(const void* data, std::size_t size) {
    static const int fd = memfd_create("korvex-fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    check(fd >= 0);
    // Written over the last input, then cut to this one's length: its pages
    // are kept rather than freed and taken again at every input.
    check(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size) &&
          ftruncate(fd, static_cast<off_t>(size)) == 0);
    return path.c_str();
}
