// Capturing and comparing frames: the one place that reads the screen
// memory and the console together for showing them.
#include "pc/frame.hpp"

#include <cstring>

#include "pc/console.hpp"

// The cells are copied, so console output after the capture leaves the frame as it was; the
// instant and the phase are stored as the caller gives them.
ScreenFrame capture_frame(std::int64_t at_ns, bool blink_hidden) {
    ScreenFrame frame;
    std::memcpy(frame.cells.data(), screen_memory.cells, ScreenBytes);
    frame.at_ns = at_ns;
    frame.blink_mode = console.blink_enabled;
    frame.blink_hidden = blink_hidden;
    frame.cursor_visible = console.cursor_visible;
    frame.cursor_column = console.cursor_column;
    frame.cursor_row = console.cursor_row;
    return frame;
}

// The phase counts even when no cell blinks, so equal screens captured in opposite phases differ.
// The cells are compared last, only once the small fields agree.
bool same_frame(const ScreenFrame& a, const ScreenFrame& b) {
    return a.blink_mode == b.blink_mode && a.blink_hidden == b.blink_hidden &&
           a.cursor_visible == b.cursor_visible && a.cursor_column == b.cursor_column &&
           a.cursor_row == b.cursor_row && a.cells == b.cells;
}

bool screen_blinks() {
    if (console.blink_enabled != 1) return false;
    for (int cell = 0; cell < ScreenCells; ++cell) {
        // Attributes are the odd bytes: cell 3 has its own at byte 7, where 0x87 counts even under
        // a space.
        if (screen_memory.cells[cell * 2 + 1] & 0x80) return true;
    }
    return false;
}
