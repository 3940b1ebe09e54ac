// What the browser device asks of the page's JavaScript: the clock, the
// cells drawn, a wait for a key or an instant, the palette. Each is an
// import that the page's glue provides (web/player.html).
#pragma once

#include <cstdint>

extern "C" {

// Nanoseconds on the page's clock: the browser's monotonic clock, or the
// manual clock of ?clock=manual.
double page_now_ns();
// Nanoseconds since local midnight at clock 0.
double page_day_start_ns();
// Draws the looks of the 2000 cells (glyph, foreground, background a cell);
// `cells` and the console state go to the page's frame record for tests.
void page_draw(const std::uint8_t* looks, const std::uint8_t* cells, int blink_mode, int cursor_visible,
               int cursor_column, int cursor_row);
// Waits until a key arrives or the clock reaches deadline_ns (negative: no
// deadline). Gives -1 at the deadline, PageWaitPlace when the show the page
// follows has moved, else the key's modifiers (1 Shift, 2 Ctrl, 4 Alt,
// 8 keypad) with its name written to `name` (zero-ended).
int page_wait(double deadline_ns, char* name, int name_size);
constexpr int PageWaitPlace = -2;
// The followed show's place as the page was last told it, PlaceFields
// numbers in the order of ShowPlace's fields (the flags 0 or 1); 0 when the
// page follows no show or has not been told a place yet, else 1.
int page_followed_place(int* fields);
constexpr int PlaceFields = 10;
// The page's palette, 16 colours of three bytes.
void page_palette(const std::uint8_t* rgb);

}  // extern "C"
