// F8: the current text as a plain listing for the printer, one entry a line
// ended by vertical tab and carriage return, a form feed after every 55th
// entry and one at the end. Bytes below 20h print as FAh.
#include <cstdint>

#include "files/files.hpp"
#include "host/host.hpp"
#include "viewer/viewer.hpp"

constexpr int PrintedBytesPerEntry = 80;
constexpr int EntriesPerLaterPage = 55;  // the first page carries one more: entries 0 to 55
constexpr std::uint8_t ControlByteStandIn = 0xFA;
constexpr std::uint8_t VerticalTab = 0x0B, CarriageReturn = 0x0D, FormFeed = 0x0C;

void print_text() {
    for (int k = 0; k < line_count; ++k) {
        const char* entry = LineTable[k];
        for (int j = 0; j < PrintedBytesPerEntry && entry[j] != '\0'; ++j) {
            const auto byte = static_cast<std::uint8_t>(entry[j]);
            printer_put(byte >= 0x20 ? byte : ControlByteStandIn);
        }
        printer_put(VerticalTab);
        printer_put(CarriageReturn);
        if (k % EntriesPerLaterPage == 0 && k != 0) printer_put(FormFeed);
    }
    printer_put(FormFeed);
    printer_end_job();
}
