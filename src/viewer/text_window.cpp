// The text window over the picture: window_rows entries of the LineTable,
// window_width cells each, and below them the page indicator row, all
// written straight into the VideoBuffer in the window's colour. Cells that
// fall outside the 80 x 25 screen are left out; nothing wraps.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "files/files.hpp"
#include "pc/screen.hpp"
#include "viewer/viewer.hpp"

// The widest window a header can give, and room for the indicator text
// beyond it when the window is narrower than the text.
constexpr int IndicatorLineBytes = INT16_MAX + 16;
static char indicator_line[IndicatorLineBytes];

// Stands in for the rows below the end of the table: a window of more rows
// than the table holds shows them blank.
static char missing_entry[1] = "";

// The line ends among the first `width` characters of a text, from k on,
// become blanks (as the window shows them), with nothing drawn.
static void blank_line_ends(char* text, int k, int width) {
    const std::size_t left = static_cast<std::size_t>(width - k);
    char* const start = text + k;
    const auto* end = static_cast<char*>(std::memchr(start, '\0', left));
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - start) : left;
    for (const char line_end : {'\r', '\n'}) {
        for (char* at = start;
             (at = static_cast<char*>(std::memchr(at, line_end, length - (at - start)))) != nullptr;)
            *at = ' ';
    }
}

void draw_text_line(int column, int row, char* text) {
    const int width = window_layout.window_width;
    const std::uint8_t attribute = static_cast<std::uint8_t>(window_layout.text_attribute & 0xFF);
    const bool row_on_screen = row >= 1 && row <= ScreenRows;
    // After the text's terminator the cells are blanks: an entry is padded
    // only as far as its blanks can ever be seen or printed.
    bool past_end = false;
    for (int k = 0; k < width; ++k) {
        const std::int64_t cell_column = std::int64_t{column} + k;
        if (!row_on_screen || cell_column > ScreenColumns) {
            // Nothing left to draw: only the text's line ends still change.
            if (!past_end) blank_line_ends(text, k, width);
            return;
        }
        char character = ' ';
        if (!past_end && text[k] == '\0') past_end = true;
        if (!past_end) {
            if (text[k] == '\r' || text[k] == '\n') text[k] = ' ';
            character = text[k];
        }
        if (cell_column >= 1) {
            std::uint8_t* cell = VideoBuffer + (row - 1) * ScreenColumns * 2 + (cell_column - 1) * 2;
            cell[0] = static_cast<std::uint8_t>(character);
            cell[1] = attribute;
        }
    }
}

std::int16_t window_page_number(std::int16_t top_line) {
    const std::int16_t window_rows = window_layout.window_rows;
    const auto lines_before = static_cast<std::int16_t>(top_line + window_rows - 1);
    return static_cast<std::int16_t>(lines_before / window_rows + 1);
}

// Leading blanks, "-»" number "«-", trailing blanks: window_width
// characters, the odd blank to the right. A text wider than the window is
// left whole for draw_text_line to cut.
static void build_indicator_line(std::int16_t page, int width) {
    // Without printf, whose code the show would otherwise keep mapped.
    char text[16] = "-\xAF";
    char* end = std::to_chars(text + 2, text + sizeof text - 3, page).ptr;
    *end++ = '\xAE';
    *end++ = '-';
    const int text_length = static_cast<int>(end - text);
    const int leading = width > text_length ? (width - text_length) / 2 : 0;
    std::memset(indicator_line, ' ', static_cast<std::size_t>(leading));
    std::memcpy(indicator_line + leading, text, static_cast<std::size_t>(text_length));
    const int length = std::max(width, leading + text_length);
    std::memset(indicator_line + leading + text_length, ' ',
                static_cast<std::size_t>(length - leading - text_length));
    indicator_line[length] = '\0';
}

void draw_window(std::int16_t top_line) {
    const WindowLayout& layout = window_layout;
    if (layout.window_rows < 1 || layout.window_width < 1) return;  // the loader refuses such layouts
    for (int k = 0; k < layout.window_rows; ++k) {
        const int entry = top_line + k;
        char* text = entry >= 0 && entry < line_count ? LineTable[entry] : missing_entry;
        draw_text_line(layout.window_left, layout.window_top + k, text);
    }
    build_indicator_line(window_page_number(top_line), layout.window_width);
    draw_text_line(layout.window_left, layout.window_top + layout.window_rows, indicator_line);
}
