// The host path for a program path: DOS separators become POSIX ones and
// a drive letter is dropped, for the file system to be asked.
#include "host/posix/host_path.hpp"

#include <cstddef>

#include "dos/dos.hpp"

void host_path(const char* path, char* host) {
    while (*path == ' ') ++path;
    if (path[0] != '\0' && path[1] == ':') path += 2;
    std::size_t i = 0;
    for (; path[i] != '\0' && i < PathLimit - 1; ++i) host[i] = path[i] == '\\' ? '/' : path[i];
    host[i] = '\0';
}
