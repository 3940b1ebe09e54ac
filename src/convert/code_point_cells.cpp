// How many cells a terminal gives a character of UTF-8 art: none for
// combining marks and the invisible joiners and selectors, two for wide
// East Asian characters and emoji, one for the rest. Art saved from a
// terminal is laid out by these widths.
#include "convert/code_point_ranges.hpp"
#include "convert/convert.hpp"

struct CellRange {
    char32_t first, last;  // a range of code points, both included
    int cells;
};

// Sorted by code point, no two ranges overlapping.
constexpr CellRange CellRanges[] = {
    {0x0300, 0x036F, 0},    // combining diacritical marks
    {0x1100, 0x115F, 2},    // Hangul Jamo initial consonants
    {0x1AB0, 0x1AFF, 0},    // combining diacritical marks extended
    {0x1DC0, 0x1DFF, 0},    // combining diacritical marks supplement
    {0x200B, 0x200F, 0},    // zero-width space, non-joiner, joiner, direction marks
    {0x2060, 0x2064, 0},    // word joiner and invisible operators
    {0x20D0, 0x20FF, 0},    // combining marks for symbols
    {0x2E80, 0x303E, 2},    // CJK radicals, Kangxi radicals, CJK symbols and punctuation
    {0x3041, 0x33FF, 2},    // Hiragana, Katakana, Bopomofo, Hangul compatibility, CJK compatibility
    {0x3400, 0x4DBF, 2},    // CJK unified ideographs extension A
    {0x4E00, 0x9FFF, 2},    // CJK unified ideographs
    {0xA000, 0xA4CF, 2},    // Yi
    {0xAC00, 0xD7A3, 2},    // Hangul syllables
    {0xF900, 0xFAFF, 2},    // CJK compatibility ideographs
    {0xFE00, 0xFE0F, 0},    // variation selectors
    {0xFE20, 0xFE2F, 0},    // combining half marks
    {0xFE30, 0xFE4F, 2},    // CJK compatibility forms
    {0xFEFF, 0xFEFF, 0},    // zero-width no-break space (a byte order mark)
    {0xFF00, 0xFF60, 2},    // fullwidth forms
    {0xFFE0, 0xFFE6, 2},    // fullwidth signs
    {0x1F300, 0x1F64F, 2},  // pictographs, emoticons
    {0x1F900, 0x1F9FF, 2},  // supplemental symbols and pictographs
    {0x20000, 0x3FFFD, 2},  // CJK unified ideographs extensions B and on
    {0xE0100, 0xE01EF, 0},  // variation selectors supplement
};

static_assert(ranges_in_order(CellRanges));

int code_point_cells(char32_t code_point) {
    const auto* found = range_holding(CellRanges, code_point);
    return found == nullptr ? 1 : found->cells;
}
