// The printer in a browser: the listing that printer_put gathers goes to the
// browser's print dialog as it would read on paper: each entry a line (its
// vertical tab and carriage return end the line), each form feed a page.
#include <cstdint>
#include <string>

#include "host/browser/page_host.hpp"
#include "host/host.hpp"
#include "vga/cp437.hpp"

static std::string listing;

void printer_put(std::uint8_t byte) {
    switch (byte) {
    case 0x0B:  // vertical tab: the line ends
        listing += '\n';
        break;
    case 0x0D:  // carriage return: back to the line's start, nothing to show
        break;
    case 0x0C:  // form feed: the page ends
        listing += '\f';
        break;
    default:
        append_glyph(listing, byte);
    }
}

void printer_end_job() {
    page_print(listing.c_str());
    listing.clear();
}
