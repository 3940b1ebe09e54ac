// The look-up shared by the tables of code point ranges (cells a character
// takes, look-alike glyphs): each row has `first` and `last`, both included,
// the rows sorted and apart, found by binary search.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

// Whether the rows are in order and apart, as range_holding needs them.
template <typename Range, std::size_t Count>
constexpr bool ranges_in_order(const Range (&ranges)[Count]) {
    for (std::size_t n = 0; n < Count; ++n) {
        if (ranges[n].first > ranges[n].last) return false;
        if (n > 0 && ranges[n - 1].last >= ranges[n].first) return false;
    }
    return true;
}

// The row whose range holds the code point, or nullptr.
template <typename Range, std::size_t Count>
const Range* range_holding(const Range (&ranges)[Count], char32_t code_point) {
    const Range* found = std::lower_bound(std::begin(ranges), std::end(ranges), code_point,
                                          [](const Range& r, char32_t c) { return r.last < c; });
    return found == std::end(ranges) || found->first > code_point ? nullptr : found;
}
