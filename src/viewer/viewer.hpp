// The document viewer: the text window over the picture, the command loop,
// the pop-ups and the side commands.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

// Draws window_width cells of text from (column, row), turning line ends
// among them into blanks in the text itself.
void draw_text_line(int column, int row, char* text);
// Draws the window rows from LineTable entry top_line on, and the page
// indicator row below them.
void draw_window(std::int16_t top_line);

// The reader's side of one document; gives 011Bh (Esc), 3F00h (F5, with
// current_document lowered by 2) or 4000h (F6).
KeyCode run_viewer();

void show_help_box();
void show_no_function_notice();
void blank_screen();
void print_text();
void open_dos_shell();
