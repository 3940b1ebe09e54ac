// Where a shared show's socket lives and what it is called: the user's
// runtime directory, else a directory of the user's own under /tmp, checked
// before use (the user's, no link, closed to others), so that no other user
// can put a socket where a follower looks or read what a show sends.
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "share/share.hpp"

constexpr std::size_t ShareNameLimit = 64;

static bool name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// A name made of any text: what a name cannot hold becomes '_', leading
// dots and dashes go, at most 64 characters; "show" when nothing is left.
static std::string name_from(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (name.size() == ShareNameLimit) break;
        if (name.empty() && (c == '.' || c == '-')) continue;
        name += name_character(c) ? c : '_';
    }
    return name.empty() ? "show" : name;
}

// The last part of a folder's real path ("talk" for "talk/", "." or "../talk").
static std::string folder_name(const std::string& folder) {
    char real[PATH_MAX];
    std::string path = realpath(folder.c_str(), real) != nullptr ? real : folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string default_share_name(const char* deck, const char* first_pattern) {
    if (deck != nullptr) {
        std::string file = deck;
        const std::size_t slash = file.rfind('/');
        if (slash != std::string::npos) file.erase(0, slash + 1);
        const std::size_t dot = file.rfind('.');
        if (dot != std::string::npos && dot > 0) file.erase(dot);
        return name_from(file);
    }
    if (first_pattern == nullptr) return name_from(folder_name("."));
    struct stat status {};
    if (stat(first_pattern, &status) == 0 && S_ISDIR(status.st_mode))
        return name_from(folder_name(first_pattern));
    const std::string pattern = first_pattern;
    const std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) return name_from(folder_name("."));
    return name_from(folder_name(slash == 0 ? "/" : pattern.substr(0, slash)));
}

// A directory of the user's own that no one else can enter or write, and no link.
static bool own_closed_directory(const std::string& path, std::string& failure) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        failure = path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(status.st_mode) || !S_ISDIR(status.st_mode)) {
        failure = path + " is not a directory (a link is not taken)";
        return false;
    }
    if (status.st_uid != geteuid()) {
        failure = path + " is not your own directory";
        return false;
    }
    if ((status.st_mode & 077) != 0) {
        failure = path + " is open to other users (it must be mode 0700)";
        return false;
    }
    return true;
}

bool share_socket_path(const std::string& name, std::string& path, std::string& failure) {
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        if (!own_closed_directory(runtime, failure)) return false;
        folder = runtime;
    } else {
        folder = "/tmp/korvex-" + std::to_string(geteuid());
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            failure = "cannot make " + folder + ": " + std::strerror(errno);
            return false;
        }
        if (!own_closed_directory(folder, failure)) return false;
    }
    path = folder + "/korvex-" + name + ".socket";
    if (path.size() >= sizeof(sockaddr_un{}.sun_path)) {
        failure = path + ": the path is too long for a socket";
        return false;
    }
    return true;
}
