// Whether a terminal type repeats a glyph on REP (CSI n b): its compiled
// terminfo entry has the `rep` string (the 122nd string capability).
#include <cstddef>

#include "vt/renderer.hpp"
#include "vt/terminfo_entry.hpp"

constexpr int RepeatStringIndex = 121;  // `rep` among the terminfo strings

// Whether the entry's bytes hold a `rep` string; -1 when they are no entry.
static int repeat_in_entry(const unsigned char* entry, std::size_t size) {
    if (size < 12) return -1;
    const int magic = terminfo_u16(entry);
    if (magic != TerminfoLegacyMagic && magic != TerminfoWideMagic) return -1;
    const std::size_t number_width = magic == TerminfoWideMagic ? 4 : 2;
    const auto names_size = static_cast<std::size_t>(terminfo_u16(entry + 2));
    const auto boolean_count = static_cast<std::size_t>(terminfo_u16(entry + 4));
    const auto number_count = static_cast<std::size_t>(terminfo_u16(entry + 6));
    const int string_count = terminfo_u16(entry + 8);
    if (string_count <= RepeatStringIndex) return 0;
    std::size_t offset = 12 + names_size + boolean_count;
    offset += offset % 2;  // the numbers start on an even byte
    offset += number_count * number_width + static_cast<std::size_t>(RepeatStringIndex) * 2;
    if (offset + 2 > size) return -1;
    const int string_offset = terminfo_u16(entry + offset);
    return string_offset < 0x8000 ? 1 : 0;  // 0xFFFF absent, 0xFFFE cancelled
}

bool terminfo_has_repeat(const char* term) {
    const TerminfoEntry entry = read_terminfo_entry(term);
    return entry.found && repeat_in_entry(entry.bytes, entry.size) == 1;
}
