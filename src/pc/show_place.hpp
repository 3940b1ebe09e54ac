// The show's place: what the viewer shows now (document, top line, colours,
// blink mode, the blank screen and the help box, auto-scroll), kept by the
// viewer in one record, read by whoever follows the show. Followers compare
// `serial` and keep no viewer rules of their own.
#pragma once

#include <cstdint>

// The show's place: what the viewer shows now, kept by the viewer, read by whoever follows
struct ShowPlace {
    int document = 0;  // index in the document list, from 0
    int document_count = 0;
    int top_line = 0;  // the text's first line in the window, from 0
    std::uint8_t text_attribute = 0;
    bool blink_enabled = true;  // blinking characters (else bright backgrounds)
    bool blank_screen = false;  // F7's blank screen is up
    bool help_box = false;      // F1's help box is up
    bool auto_scroll = false;
    int scroll_interval = 0;  // auto-scroll's ticks a line
    // The page indicator's numbers and the text window's rectangle (1-based
    // screen row and column of its first cell), for a presenter's screen.
    int page = 1;
    int page_count = 1;
    int window_top = 1, window_left = 1, window_rows = 0, window_width = 0;
    std::uint32_t serial = 0;  // rises by one with every change
};

const ShowPlace& show_place();
// The viewer's: the place becomes `place` (its serial aside), and the serial
// rises by one when anything differs from the place before.
void set_show_place(const ShowPlace& place);
// The place as the program starts: nothing shown, serial 0.
void reset_show_place();
