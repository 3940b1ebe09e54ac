// What a terminal type's compiled terminfo entry says of its colours (the
// ncurses format: a header, the names, the booleans, the numbers, of which
// `colors` is the fourteenth, the strings, then the extended capabilities,
// where RGB and Tc say 24-bit colour).
#include <cstdint>
#include <string>

#include "vt/colours.hpp"
#include "vt/terminfo_entry.hpp"

constexpr int ColoursNumberIndex = 13;  // `colors` among the terminfo numbers

// The `colors` number from an entry's bytes, or -1.
static int colours_from_entry(const unsigned char* entry, std::size_t size) {
    if (size < 12) return -1;
    const int magic = terminfo_u16(entry);
    if (magic != TerminfoLegacyMagic && magic != TerminfoWideMagic) return -1;
    const int number_width = magic == TerminfoWideMagic ? 4 : 2;
    const std::size_t names_size = static_cast<std::size_t>(terminfo_u16(entry + 2));
    const std::size_t boolean_count = static_cast<std::size_t>(terminfo_u16(entry + 4));
    const int number_count = terminfo_u16(entry + 6);
    if (number_count <= ColoursNumberIndex) return -1;
    std::size_t offset = 12 + names_size + boolean_count;
    offset += offset % 2;  // the numbers start on an even byte
    offset += static_cast<std::size_t>(ColoursNumberIndex * number_width);
    if (offset + static_cast<std::size_t>(number_width) > size) return -1;
    long value = terminfo_u16(entry + offset);
    if (number_width == 4) value |= static_cast<long>(terminfo_u16(entry + offset + 2)) << 16;
    if (number_width == 2 && value >= 0x8000) return -1;  // negative: absent or cancelled
    if (number_width == 4 && value >= 0x80000000L) return -1;
    return static_cast<int>(value > 0x7FFFFFFF ? 0x7FFFFFFF : value);
}

// Whether the entry's extended capabilities hold RGB or Tc, set (a boolean
// true, or a number above 0). The extended part follows the strings: five
// counts, the booleans, the numbers, the string offsets and name offsets,
// then a table of the strings' values followed by all the names, booleans'
// first, so the names are the table's last NUL-ended strings.
static bool direct_colour_in_entry(const unsigned char* entry, std::size_t size) {
    if (size < 12) return false;
    const int magic = terminfo_u16(entry);
    if (magic != TerminfoLegacyMagic && magic != TerminfoWideMagic) return false;
    const std::size_t number_width = magic == TerminfoWideMagic ? 4 : 2;
    std::size_t offset = 12 + static_cast<std::size_t>(terminfo_u16(entry + 2)) +
                         static_cast<std::size_t>(terminfo_u16(entry + 4));
    offset += offset % 2;
    offset += static_cast<std::size_t>(terminfo_u16(entry + 6)) * number_width;
    offset += static_cast<std::size_t>(terminfo_u16(entry + 8)) * 2;
    offset += static_cast<std::size_t>(terminfo_u16(entry + 10));
    offset += offset % 2;  // the extended part starts on an even byte
    if (offset + 10 > size) return false;
    const std::size_t booleans = static_cast<std::size_t>(terminfo_u16(entry + offset));
    const std::size_t numbers = static_cast<std::size_t>(terminfo_u16(entry + offset + 2));
    const std::size_t strings = static_cast<std::size_t>(terminfo_u16(entry + offset + 4));
    const std::size_t table_size = static_cast<std::size_t>(terminfo_u16(entry + offset + 8));
    if (booleans > 4096 || numbers > 4096 || strings > 4096) return false;
    const std::size_t boolean_values = offset + 10;
    std::size_t number_values = boolean_values + booleans;
    number_values += number_values % 2;
    const std::size_t table =
        number_values + numbers * number_width + (strings + booleans + numbers + strings) * 2;
    if (table + table_size > size) return false;
    // The table's NUL-ended strings, from the end: the names, last first.
    const std::size_t names = booleans + numbers + strings;
    std::size_t end = table + table_size;
    if (end > table && entry[end - 1] == '\0') --end;
    for (std::size_t name = names; name-- > 0;) {
        std::size_t start = end;
        while (start > table && entry[start - 1] != '\0') --start;
        const std::string capability(reinterpret_cast<const char*>(entry + start), end - start);
        if (capability == "RGB" || capability == "Tc") {
            if (name < booleans) return entry[boolean_values + name] == 1;
            if (name < booleans + numbers) {
                const unsigned char* value = entry + number_values + (name - booleans) * number_width;
                const long number = number_width == 2
                                        ? static_cast<std::int16_t>(terminfo_u16(value))
                                        : static_cast<std::int32_t>(
                                              static_cast<std::uint32_t>(terminfo_u16(value)) |
                                              static_cast<std::uint32_t>(terminfo_u16(value + 2)) << 16);
                return number > 0;
            }
            return true;  // a string: its value names the colour layout
        }
        if (start == table) break;
        end = start - 1;
    }
    return false;
}

TerminfoFacts terminfo_facts(const char* term) {
    const TerminfoEntry entry = read_terminfo_entry(term);
    if (!entry.found) return {false, -1, false};
    return {true, colours_from_entry(entry.bytes, entry.size),
            direct_colour_in_entry(entry.bytes, entry.size)};
}

int terminfo_colours(const char* term) { return terminfo_facts(term).colours; }
