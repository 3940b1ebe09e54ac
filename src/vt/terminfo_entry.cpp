// Finding and reading a compiled terminfo entry as ncurses does: the first
// file of the name in the directories it searches, in their order.
#include "vt/terminfo_entry.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// One buffer for every read: not on the stack, whose deepest pages the read
// would otherwise touch.
static unsigned char entry_bytes[32768];

static bool read_file(const std::string& path, TerminfoEntry& entry) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    entry = {true, entry_bytes, std::fread(entry_bytes, 1, sizeof entry_bytes, file)};
    std::fclose(file);
    return true;
}

// Looks in one terminfo directory, under the letter and the hex subdirectory.
static bool read_in_directory(const std::string& directory, const char* term, TerminfoEntry& entry) {
    if (directory.empty()) return false;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    const std::string subdirectories[2] = {std::string(1, term[0]), hex};
    for (const std::string& subdirectory : subdirectories) {
        if (read_file(directory + "/" + subdirectory + "/" + term, entry)) return true;
    }
    return false;
}

TerminfoEntry read_terminfo_entry(const char* term) {
    TerminfoEntry entry = {false, entry_bytes, 0};
    if (term == nullptr || term[0] == '\0' || std::strchr(term, '/') != nullptr) return entry;
    std::string directories;
    if (const char* terminfo = std::getenv("TERMINFO")) directories += std::string(terminfo) + ":";
    if (const char* home = std::getenv("HOME")) directories += std::string(home) + "/.terminfo:";
    if (const char* list = std::getenv("TERMINFO_DIRS")) directories += std::string(list) + ":";
    directories += "/etc/terminfo:/lib/terminfo:/usr/share/terminfo";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        if (read_in_directory(directories.substr(start, end - start), term, entry)) return entry;
        start = end + 1;
    }
    return entry;
}
