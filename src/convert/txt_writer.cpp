// The screen as plain UTF-8 text: each cell's code page 437 glyph, 25 lines
// without their trailing blanks, no colours.
#include "convert/convert.hpp"
#include "vga/cp437.hpp"

std::string txt_bytes(const ScreenCells& screen) {
    std::string out;
    for (int row = 0; row < ScreenRows; ++row) {
        std::string line;
        for (int column = 0; column < ScreenColumns; ++column)
            append_glyph(line, screen[static_cast<std::size_t>(row * ScreenColumns + column) * 2]);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
    }
    return out;
}
