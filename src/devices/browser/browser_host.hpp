// What the browser device asks of the page's JavaScript: draw cells, wait for
// a key or an instant, read the clock, print a listing, say the show ended.
// Each is an import that the page's glue provides (web/player.html).
#pragma once

#include <cstdint>

extern "C" {

// Nanoseconds on the page's clock: the browser's monotonic clock, or the
// manual clock of ?clock=manual.
double host_now_ns();
// Nanoseconds since local midnight at clock 0.
double host_day_start_ns();
// Draws the looks of the 2000 cells (glyph, foreground, background a cell);
// `cells` and the console state go to the page's frame record for tests.
void host_draw(const std::uint8_t* looks, const std::uint8_t* cells, int blink_mode, int cursor_visible,
               int cursor_column, int cursor_row);
// Waits until a key arrives or the clock reaches deadline_ns (negative: no
// deadline). Gives -1 at the deadline, else the key's modifiers (1 Shift,
// 2 Ctrl, 4 Alt, 8 keypad) with its name written to `name` (zero-ended).
int host_wait(double deadline_ns, char* name, int name_size);
// Opens the browser's print dialog on a listing: UTF-8 text, lines ended by
// '\n', pages ended by '\f'.
void host_print(const char* text);
// The page's palette, 16 colours of three bytes.
void host_palette(const std::uint8_t* rgb);
// The show is over; the screen stays as last drawn.
void host_ended(int exit_code);

}  // extern "C"
