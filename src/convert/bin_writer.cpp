// The screen as a .BIN picture: its 4000 bytes of cells, and a SAUCE record
// after them only where the cells' last 128 bytes would read as one.
#include "convert/convert.hpp"

std::string bin_bytes(const ScreenCells& screen) {
    std::string out(reinterpret_cast<const char*>(screen.data()), screen.size());
    // Cells spelling "SAUCE" there would be taken for a record: a real one
    // at the end keeps them cells.
    if (ends_like_sauce(screen)) append_binary_text_sauce(out, static_cast<std::uint32_t>(screen.size()));
    return out;
}
