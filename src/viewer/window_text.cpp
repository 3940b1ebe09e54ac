// The text window's lines as text, for a host that reads the screen out
// (the page's live region): which LineTable entries the window's rows on
// the screen show, which of them a scroll brought in, and those entries as
// whole lines through the one rule for text read off the screen
// (vga/shown_text), however narrow the window that cuts them.
#include <algorithm>
#include <span>
#include <string>

#include "files/files.hpp"
#include "pc/screen.hpp"
#include "vga/shown_text.hpp"
#include "viewer/viewer.hpp"

WindowEntries window_entries(std::int16_t top_line) {
    const WindowLayout& layout = window_layout;
    // The window's rows k that lie on the screen: top + k in 1 ... ScreenRows.
    const int first_row = std::max(0, 1 - layout.window_top);
    const int end_row = std::min(int{layout.window_rows}, ScreenRows + 1 - layout.window_top);
    // Entries past the table's ends are blank rows.
    const int first = std::clamp(top_line + first_row, 0, int{line_count});
    const int end = std::clamp(top_line + end_row, first, int{line_count});
    return {first, end};
}

WindowEntries entries_not_told(WindowEntries shown, WindowEntries told) {
    if (told.end <= shown.first || told.first >= shown.end) return shown;  // none of them told
    if (shown.first < told.first) return {shown.first, told.first};        // a scroll back
    return {std::max(shown.first, told.end), shown.end};                   // a scroll on, or none
}

void append_window_lines(std::string& out, WindowEntries entries) {
    if (entries.end <= entries.first) return;
    out += shown_text(std::span<char* const>(LineTable + entries.first,
                                             static_cast<std::size_t>(entries.end - entries.first)));
}
