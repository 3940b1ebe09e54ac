// The one record of the show's place and its serial.
#include "pc/show_place.hpp"

// Written by: set_show_place and reset_show_place.
static ShowPlace place_now;

const ShowPlace& show_place() { return place_now; }

// The serial is left out, since a caller's copy need not carry the current one. A field added to
// ShowPlace must be compared here too, or set_show_place drops a change in it alone.
static bool same_place(const ShowPlace& a, const ShowPlace& b) {
    return a.document == b.document && a.document_count == b.document_count && a.top_line == b.top_line &&
           a.text_attribute == b.text_attribute && a.blink_enabled == b.blink_enabled &&
           a.blank_screen == b.blank_screen && a.help_box == b.help_box && a.auto_scroll == b.auto_scroll &&
           a.scroll_interval == b.scroll_interval && a.page == b.page && a.page_count == b.page_count &&
           a.window_top == b.window_top && a.window_left == b.window_left && a.window_rows == b.window_rows &&
           a.window_width == b.window_width;
}

void set_show_place(const ShowPlace& place) {
    if (same_place(place, place_now)) return;
    // Worked out before the assignment below, which overwrites the stored serial with the
    // caller's.
    const std::uint32_t serial = place_now.serial + 1;
    place_now = place;
    place_now.serial = serial;
}

// The serial drops back to 0 here instead of rising.
void reset_show_place() { place_now = ShowPlace{}; }
