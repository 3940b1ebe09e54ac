// Whether a terminal type repeats a glyph on REP (CSI n b): its compiled
// terminfo entry has the `rep` string (the 122nd string capability), looked
// up where ncurses looks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/terminal/renderer.hpp"

constexpr int RepeatStringIndex = 121;  // `rep` among the terminfo strings
constexpr int LegacyMagic = 0432;       // numbers of 16 bits
constexpr int WideMagic = 01036;        // numbers of 32 bits

static int little_endian_16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

// Whether the entry's bytes hold a `rep` string; -1 when they are no entry.
static int repeat_in_entry(const unsigned char* entry, std::size_t size) {
    if (size < 12) return -1;
    const int magic = little_endian_16(entry);
    if (magic != LegacyMagic && magic != WideMagic) return -1;
    const std::size_t number_width = magic == WideMagic ? 4 : 2;
    const auto names_size = static_cast<std::size_t>(little_endian_16(entry + 2));
    const auto boolean_count = static_cast<std::size_t>(little_endian_16(entry + 4));
    const auto number_count = static_cast<std::size_t>(little_endian_16(entry + 6));
    const int string_count = little_endian_16(entry + 8);
    if (string_count <= RepeatStringIndex) return 0;
    std::size_t offset = 12 + names_size + boolean_count;
    offset += offset % 2;  // the numbers start on an even byte
    offset += number_count * number_width + static_cast<std::size_t>(RepeatStringIndex) * 2;
    if (offset + 2 > size) return -1;
    const int string_offset = little_endian_16(entry + offset);
    return string_offset < 0x8000 ? 1 : 0;  // 0xFFFF absent, 0xFFFE cancelled
}

static int repeat_in_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return -2;
    // Not on the stack: the entry is read into its low end, the stack's deepest pages.
    static unsigned char entry[32768];
    const std::size_t size = std::fread(entry, 1, sizeof entry, file);
    std::fclose(file);
    return repeat_in_entry(entry, size);
}

// Looks in one terminfo directory, under the letter and the hex subdirectory.
static int repeat_in_directory(const std::string& directory, const char* term) {
    if (directory.empty()) return -2;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    const std::string subdirectories[2] = {std::string(1, term[0]), hex};
    for (const std::string& subdirectory : subdirectories) {
        const int found = repeat_in_file(directory + "/" + subdirectory + "/" + term);
        if (found != -2) return found;
    }
    return -2;
}

bool terminfo_has_repeat(const char* term) {
    if (term == nullptr || term[0] == '\0' || std::strchr(term, '/') != nullptr) return false;
    std::string directories;
    if (const char* terminfo = std::getenv("TERMINFO")) directories += std::string(terminfo) + ":";
    if (const char* home = std::getenv("HOME")) directories += std::string(home) + "/.terminfo:";
    if (const char* list = std::getenv("TERMINFO_DIRS")) directories += std::string(list) + ":";
    directories += "/etc/terminfo:/lib/terminfo:/usr/share/terminfo";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        const int found = repeat_in_directory(directories.substr(start, end - start), term);
        if (found != -2) return found == 1;
        start = end + 1;
    }
    return false;
}
