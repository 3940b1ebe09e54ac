// The screen as a .BIN picture: its 4000 bytes of cells and nothing else.
#include "convert/convert.hpp"

std::string bin_bytes(const ScreenCells& screen) {
    return std::string(reinterpret_cast<const char*>(screen.data()), screen.size());
}
