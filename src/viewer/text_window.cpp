// The text window over the picture: window_rows entries of the LineTable,
// window_width cells each, and below them the page indicator row, all
// written straight into the VideoBuffer in the window's colour. Cells that
// fall outside the 80 x 25 screen are left out; nothing wraps.
#include <cstdint>
#include <cstdio>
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

void draw_text_line(int column, int row, char* text) {
    const int width = window_layout.window_width;
    const std::uint8_t attribute = static_cast<std::uint8_t>(window_layout.text_attribute & 0xFF);
    const bool row_on_screen = row >= 1 && row <= ScreenRows;
    // After the text's terminator the cells are blanks: an entry is padded
    // only as far as its blanks can ever be seen or printed.
    bool past_end = false;
    for (int k = 0; k < width; ++k) {
        char character = ' ';
        if (!past_end && text[k] == '\0') past_end = true;
        if (!past_end) {
            if (text[k] == '\r' || text[k] == '\n') text[k] = ' ';
            character = text[k];
        }
        const std::int64_t cell_column = std::int64_t{column} + k;
        if (row_on_screen && cell_column >= 1 && cell_column <= ScreenColumns) {
            std::uint8_t* cell = VideoBuffer + (row - 1) * ScreenColumns * 2 + (cell_column - 1) * 2;
            cell[0] = static_cast<std::uint8_t>(character);
            cell[1] = attribute;
        } else if (past_end && (!row_on_screen || cell_column > ScreenColumns)) {
            return;  // nothing left to draw, and nothing left in the text to change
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
    char text[16];
    std::snprintf(text, sizeof text, "-\xAF%d\xAE-", page);
    const int text_length = static_cast<int>(std::strlen(text));
    const int leading = width > text_length ? (width - text_length) / 2 : 0;
    int length = 0;
    while (length < leading) indicator_line[length++] = ' ';
    std::memcpy(indicator_line + length, text, static_cast<std::size_t>(text_length));
    length += text_length;
    while (length < width) indicator_line[length++] = ' ';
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
