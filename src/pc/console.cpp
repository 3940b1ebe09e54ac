// The emulated text console on the screen memory: modes, cursor, console
// attribute, clearing and teletype output, rectangles of Cells. Showing the
// memory is the device's work; these routines only change it.
#include <algorithm>
#include <cstring>

#include "pc/console.hpp"
#include "pc/device.hpp"
#include "pc/keyboard.hpp"
#include "pc/poll_wake.hpp"
#include "pc/show_place.hpp"
#include "pc/wait_deadline.hpp"

ScreenMemory screen_memory;
std::uint8_t* VideoBuffer;
ConsoleState console;

static int mode_left_in_force = 3;  // what set_text_mode(-1) selects again

static std::uint8_t* cell_at(int column, int row) { return screen_memory.cells + cell_offset(column, row); }

// The rows lie one after the other: the first cell is set, then copies of
// what is set, doubling, fill the rest.
static void blank_rows(int first_row, int last_row, int attribute) {
    if (last_row < first_row) return;
    std::uint8_t* const first = cell_at(1, first_row);
    const std::size_t cells = static_cast<std::size_t>(last_row - first_row + 1) * ScreenColumns;
    first[0] = ' ';
    first[1] = static_cast<std::uint8_t>(attribute);
    for (std::size_t done = 1; done < cells; done *= 2)
        std::memcpy(first + 2 * done, first, 2 * std::min(done, cells - done));
}

void reset_pc() {
    // The screen starts blank, as after a mode set, in light grey on black.
    blank_rows(1, ScreenRows, 0x07);
    console = ConsoleState{
        .attribute = 0x07,
        .startup_attribute = 0x07,
        .cursor_column = 1,
        .cursor_row = 1,
        .line_wrap = 1,
        .cursor_visible = true,
        .blink_enabled = 1,
        .video_mode = 3,
    };
    mode_left_in_force = 3;
    keyboard_buffer_clear();
    show_files_changed = false;
    poll_wake = {PollClock::every_tick, 0};
    wait_deadline = {false, 0};
    reset_show_place();
}

void set_text_mode(int mode) {
    if (mode == -1) {
        // The mode in force stays; the program's own full screen is left.
        console.video_mode = mode_left_in_force;
        device_leave();
    } else if (console.video_mode != mode) {
        console.video_mode = mode;
        blank_rows(1, ScreenRows, 0x07);
        console.cursor_column = 1;
        console.cursor_row = 1;
    }
    mode_left_in_force = console.video_mode;
    console.attribute = console.startup_attribute & 0x7F;
}

int query_video_mode() { return console.video_mode; }

void set_cursor_shape(int shape) { console.cursor_visible = shape != 0; }

void set_blink_mode(int blink) { console.blink_enabled = blink ? 1 : 0; }

void toggle_blink_mode() { console.blink_enabled = 1 - console.blink_enabled; }

void set_background(int colour) { console.attribute = (console.attribute & 0x8F) | ((colour & 0x07) << 4); }

void set_text_attr(int attribute) { console.attribute = attribute & 0xFF; }

void set_line_wrap(int increment) { console.line_wrap = increment; }

void clear_screen() {
    blank_rows(1, ScreenRows, console.attribute);
    console.cursor_column = 1;
    console.cursor_row = 1;
}

// Moves the cursor down one row, scrolling the window up at the bottom.
static void line_feed() {
    if (console.cursor_row < ScreenRows) {
        ++console.cursor_row;
        return;
    }
    std::memmove(screen_memory.cells, cell_at(1, 2), (ScreenRows - 1) * ScreenColumns * 2);
    blank_rows(ScreenRows, ScreenRows, console.attribute);
}

void console_print(const char* text) {
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        switch (byte) {
        case 0x07:  // The bell only sounds; the device passes it on.
            break;
        case 0x08:
            if (console.cursor_column > 1) --console.cursor_column;
            break;
        case 0x0A:
            line_feed();
            break;
        case 0x0D:
            console.cursor_column = 1;
            break;
        default: {
            std::uint8_t* cell = cell_at(console.cursor_column, console.cursor_row);
            cell[0] = byte;
            cell[1] = static_cast<std::uint8_t>(console.attribute);
            if (++console.cursor_column > ScreenColumns) {
                console.cursor_column = 1;
                if (console.line_wrap) line_feed();
            }
        }
        }
    }
    device_console_write(text, length, console.attribute);
}

static bool region_is_valid(int left, int top, int right, int bottom) {
    return 1 <= left && left <= right && right <= ScreenColumns && 1 <= top && top <= bottom &&
           bottom <= ScreenRows;
}

void save_region(int left, int top, int right, int bottom, std::uint8_t* buffer) {
    if (!region_is_valid(left, top, right, bottom)) return;
    const std::size_t row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
    for (int row = top; row <= bottom; ++row, buffer += row_bytes) {
        std::memcpy(buffer, cell_at(left, row), row_bytes);
    }
}

void restore_region(int left, int top, int right, int bottom, const std::uint8_t* buffer) {
    if (!region_is_valid(left, top, right, bottom)) return;
    const std::size_t row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
    for (int row = top; row <= bottom; ++row, buffer += row_bytes) {
        std::memcpy(cell_at(left, row), buffer, row_bytes);
    }
}

void copy_bytes(std::uint8_t* destination, const std::uint8_t* source, std::size_t count) {
    // As byte by byte in ascending address order, so that a move towards lower
    // addresses within the same memory reads each byte before overwriting it;
    // only a move towards higher addresses over itself needs the bytes one by
    // one (each copied byte is read again further on).
    if (count == 1) {
        *destination = *source;  // the clock sweeps copy a byte at a time
        return;
    }
    const auto to = reinterpret_cast<std::uintptr_t>(destination);
    const auto from = reinterpret_cast<std::uintptr_t>(source);
    if (to <= from || to >= from + count) {
        std::memmove(destination, source, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) destination[i] = source[i];
}
