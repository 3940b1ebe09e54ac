// Opening a document file as a DOS file system would: one held in memory
// by its name, else the program's path in host form, letters matched
// without case when the exact name does not exist, and only regular files,
// so that a directory, a pipe or a device can never hold the show.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "host/host.hpp"
#include "host/posix/host_path.hpp"

// Replaces the file name in host (a host path) by a name of its directory
// that differs from it only in case, if there is one.
static bool find_name_in_any_case(char* host) {
    char* slash = std::strrchr(host, '/');
    const char* name = slash != nullptr ? slash + 1 : host;
    char directory[PathLimit];
    if (slash != nullptr) {
        const std::size_t length = static_cast<std::size_t>(slash - host + 1);
        std::memcpy(directory, host, length);
        directory[length] = '\0';
    } else {
        std::strcpy(directory, ".");
    }
    DIR* dir = opendir(directory);
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name) == 0 &&
            (slash != nullptr ? std::strlen(directory) : 0) + std::strlen(entry->d_name) < PathLimit) {
            std::strcpy(slash != nullptr ? slash + 1 : host, entry->d_name);
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The file opened, or nullptr; with `noted`, a failure's diagnostic noted.
static std::FILE* open_document(const char* name, bool noted) {
    if (const std::string* held = memory_document(name)) {
        // Only read from: the stream never writes into the bytes.
        std::FILE* file = fmemopen(const_cast<char*>(held->data()), held->size(), "rb");
        if (file == nullptr && noted)
            note_diagnostic("%s: %s", quoted_name(name).c_str(), std::strerror(errno));
        return file;
    }
    char host[PathLimit];
    host_path(name, host);
    // Non-blocking, so that opening a pipe with no writer cannot hang.
    int fd = open(host, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && find_name_in_any_case(host)) {
        fd = open(host, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        if (noted) note_diagnostic("%s: %s", quoted_name(name).c_str(), std::strerror(errno));
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (noted) note_diagnostic("%s: not a regular file", quoted_name(name).c_str());
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        if (noted) note_diagnostic("%s: %s", quoted_name(name).c_str(), std::strerror(errno));
        close(fd);
    }
    return file;
}

std::FILE* open_document_file(const char* name) { return open_document(name, true); }

std::FILE* open_optional_document_file(const char* name) { return open_document(name, false); }

bool document_file_identity(const char* name, FileIdentity& identity) {
    if (memory_document(name) != nullptr) return false;
    char host[PathLimit];
    host_path(name, host);
    if (path_identity(host, identity)) return true;
    return errno == ENOENT && find_name_in_any_case(host) && path_identity(host, identity);
}
