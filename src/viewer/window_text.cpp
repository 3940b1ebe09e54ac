// The text window's visible lines as text: what its cells on the screen show,
// through the one code page 437 chart, for a host that reads the screen out
// (the page's live region). The screen memory is read, so the text is what
// the window shows, however its layout cuts it.
#include <algorithm>
#include <string>

#include "files/files.hpp"
#include "pc/screen.hpp"
#include "vga/cp437.hpp"
#include "viewer/viewer.hpp"

void append_window_text(std::string& out) {
    const WindowLayout& layout = window_layout;
    const int first_row = std::max(1, int{layout.window_top});
    const int last_row = std::min(ScreenRows, layout.window_top + layout.window_rows - 1);
    const int first_column = std::max(1, int{layout.window_left});
    const int last_column = std::min(ScreenColumns, layout.window_left + layout.window_width - 1);
    const std::size_t start = out.size();
    std::size_t text_end = start;  // after the last row that shows a character
    for (int row = first_row; row <= last_row; ++row) {
        if (row > first_row) out += '\n';
        std::size_t line_end = out.size();  // after the row's last character that is not a blank
        for (int column = first_column; column <= last_column; ++column) {
            const std::uint8_t character = VideoBuffer[cell_offset(column, row)];
            append_glyph(out, character);
            if (character != ' ' && character != 0x00) line_end = out.size();
        }
        out.resize(line_end);
        if (line_end > start && out[line_end - 1] != '\n') text_end = line_end;
    }
    out.resize(text_end);
}
