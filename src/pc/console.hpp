// The emulated PC's text console: video modes, cursor, console attribute,
// blink mode, teletype output and rectangles of Cells, all on the screen
// memory, and the console state the devices show with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/screen.hpp"

// Rectangles are 1-based and inclusive; outside 1 <= left <= right <= 80,
// 1 <= top <= bottom <= 25 nothing is copied.
void save_region(int left, int top, int right, int bottom, std::uint8_t* buffer);
void restore_region(int left, int top, int right, int bottom, const std::uint8_t* buffer);
void copy_bytes(std::uint8_t* destination, const std::uint8_t* source, std::size_t count);

void set_blink_mode(int blink);  // 1: bit 7 blinks, 0: bright backgrounds
void toggle_blink_mode();        // the other of the two (F10)
void set_text_mode(int mode);    // 3, or -1 for the mode the previous call left
int query_video_mode();
void set_cursor_shape(int shape);  // 0 hidden, 2 normal underline
void set_background(int colour);   // bits 4-6 of the console attribute
void set_text_attr(int attribute);
void clear_screen();
void console_print(const char* text);  // the text is printed as it stands
void set_line_wrap(int increment);     // 1 next row, 0 same row

struct ConsoleState {
    int attribute;          // the console attribute
    int startup_attribute;  // the attribute under the cursor at start-up, less bit 7
    int cursor_column;      // 1-based
    int cursor_row;         // 1-based
    int line_wrap;          // 1 or 0
    bool cursor_visible;
    int blink_enabled;  // 1 bit 7 blinks, 0 bright backgrounds: the one blink state
    int video_mode;     // 3 while the program's screen is up
};
// Written by the console routines above; read by the devices.
extern ConsoleState console;

// Puts the screen, the console and the keyboard buffer back as they are
// when the program starts.
void reset_pc();
