// The colour count of a terminal type, read from its compiled terminfo
// entry (the ncurses format: a header, the names, the booleans, then the
// numbers, of which `colors` is the fourteenth), looked up where ncurses looks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/terminal/colours.hpp"

constexpr int ColoursNumberIndex = 13;  // `colors` among the terminfo numbers
constexpr int LegacyMagic = 0432;       // numbers of 16 bits
constexpr int WideMagic = 01036;        // numbers of 32 bits

static int little_endian_16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

// The number from an entry's bytes, or -1.
static int colours_from_entry(const unsigned char* entry, std::size_t size) {
    if (size < 12) return -1;
    const int magic = little_endian_16(entry);
    if (magic != LegacyMagic && magic != WideMagic) return -1;
    const int number_width = magic == WideMagic ? 4 : 2;
    const std::size_t names_size = static_cast<std::size_t>(little_endian_16(entry + 2));
    const std::size_t boolean_count = static_cast<std::size_t>(little_endian_16(entry + 4));
    const int number_count = little_endian_16(entry + 6);
    if (number_count <= ColoursNumberIndex) return -1;
    std::size_t offset = 12 + names_size + boolean_count;
    offset += offset % 2;  // the numbers start on an even byte
    offset += static_cast<std::size_t>(ColoursNumberIndex * number_width);
    if (offset + static_cast<std::size_t>(number_width) > size) return -1;
    long value = little_endian_16(entry + offset);
    if (number_width == 4) value |= static_cast<long>(little_endian_16(entry + offset + 2)) << 16;
    if (number_width == 2 && value >= 0x8000) return -1;  // negative: absent or cancelled
    if (number_width == 4 && value >= 0x80000000L) return -1;
    return static_cast<int>(value > 0x7FFFFFFF ? 0x7FFFFFFF : value);
}

static int colours_from_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return -2;
    unsigned char entry[32768];
    const std::size_t size = std::fread(entry, 1, sizeof entry, file);
    std::fclose(file);
    return colours_from_entry(entry, size);
}

// Looks in one terminfo directory, under the letter and the hex subdirectory.
static int colours_in_directory(const std::string& directory, const char* term) {
    if (directory.empty()) return -2;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    const std::string subdirectories[2] = {std::string(1, term[0]), hex};
    for (const std::string& subdirectory : subdirectories) {
        const int colours = colours_from_file(directory + "/" + subdirectory + "/" + term);
        if (colours != -2) return colours;
    }
    return -2;
}

int terminfo_colours(const char* term) {
    if (term == nullptr || term[0] == '\0' || std::strchr(term, '/') != nullptr) return -1;
    std::string directories;
    if (const char* terminfo = std::getenv("TERMINFO")) directories += std::string(terminfo) + ":";
    if (const char* home = std::getenv("HOME")) directories += std::string(home) + "/.terminfo:";
    if (const char* list = std::getenv("TERMINFO_DIRS")) directories += std::string(list) + ":";
    directories += "/etc/terminfo:/lib/terminfo:/usr/share/terminfo";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        const int colours = colours_in_directory(directories.substr(start, end - start), term);
        if (colours != -2) return colours;
        start = end + 1;
    }
    return -1;
}
