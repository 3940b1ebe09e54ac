// The way back from Unicode to code page 437, derived from the one chart
// the terminal shows glyphs with: every code point that a byte shows maps
// to that byte. The control characters are not glyphs and have no byte.
#include <algorithm>
#include <array>
#include <utility>

#include "vga/cp437.hpp"

using GlyphByte = std::pair<char32_t, std::uint8_t>;

// The chart sorted by code point. 00h shows as a blank like 20h: a blank
// is 20h, so 00h is left out.
static std::array<GlyphByte, 255> sorted_chart() {
    std::array<GlyphByte, 255> chart{};
    for (int byte = 1; byte < 256; ++byte)
        chart[static_cast<std::size_t>(byte - 1)] = {Cp437Glyphs[byte], static_cast<std::uint8_t>(byte)};
    std::sort(chart.begin(), chart.end());
    return chart;
}

int cp437_from_unicode(char32_t code_point) {
    if (code_point < 0x20 || code_point == 0x7F) return -1;
    if (code_point < 0x7F) return static_cast<int>(code_point);
    static const std::array<GlyphByte, 255> chart = sorted_chart();
    const auto found = std::lower_bound(chart.begin(), chart.end(), GlyphByte{code_point, 0});
    if (found == chart.end() || found->first != code_point) return -1;
    return found->second;
}
