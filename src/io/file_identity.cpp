// Which file a path names, as the system knows it: its device and inode, a
// symbolic link followed, so that the same file under two names (a link, a
// hard link, another spelling) is found to be one; "-" is standard output.
#include <sys/stat.h>
#include <unistd.h>

#include "io/io.hpp"

static FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool path_identity(const std::string& path, FileIdentity& identity) {
    struct stat status;
    const int result = path == "-" ? fstat(STDOUT_FILENO, &status) : stat(path.c_str(), &status);
    if (result != 0) return false;
    identity = identity_of(status);
    return true;
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode;
}
