// Path splitting: drive, directory, name and extension. Both `/` and `\`
// separate directories; "X:" at the start is a drive.
#include <cstring>

#include "dos/dos.hpp"

static void copy_part(char* destination, const char* first, const char* end) {
    std::size_t length = static_cast<std::size_t>(end - first);
    if (length > PathLimit - 1) length = PathLimit - 1;
    std::memcpy(destination, first, length);
    destination[length] = '\0';
}

void split_path(const char* path, char* drive, char* directory, char* name, char* extension) {
    while (*path == ' ') ++path;
    const char* end = path + std::strlen(path);
    const char* rest = path;
    if (path[0] != '\0' && path[1] == ':') rest = path + 2;
    copy_part(drive, path, rest);
    const char* file = rest;
    for (const char* p = rest; p < end; ++p) {
        if (*p == '/' || *p == '\\') file = p + 1;
    }
    copy_part(directory, rest, file);
    // The extension starts at the last dot of the file name; a dot that
    // opens the name (a hidden file) is part of the name.
    const char* dot = end;
    for (const char* p = end; p > file + 1;) {
        if (*--p == '.') {
            dot = p;
            break;
        }
    }
    copy_part(name, file, dot);
    copy_part(extension, dot, end);
}
