// What the browser host and the player's main ask of the page's JavaScript:
// how the show starts, a listing printed through the browser's print
// dialog, and the end of the show. Each is an import that the page's glue
// provides (web/player.html).
#pragma once

extern "C" {

// The document the page's link names (show.html#N gives N), else 1.
int page_first_document();
// Non-zero when the reader's browser asks for reduced motion (and the page
// was not told ?motion=full): pictures then go onto the screen whole.
int page_reduced_motion();
// Opens the browser's print dialog on a listing: UTF-8 text, lines ended by
// '\n', pages ended by '\f'.
void page_print(const char* text);
// The show is over; the screen stays as last drawn.
void page_ended(int exit_code);

}  // extern "C"
