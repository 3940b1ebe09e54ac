// What the browser host asks of the page's JavaScript: a listing printed
// through the browser's print dialog, and the end of the show. Each is an
// import that the page's glue provides (web/player.html).
#pragma once

extern "C" {

// Opens the browser's print dialog on a listing: UTF-8 text, lines ended by
// '\n', pages ended by '\f'.
void page_print(const char* text);
// The show is over; the screen stays as last drawn.
void page_ended(int exit_code);

}  // extern "C"
