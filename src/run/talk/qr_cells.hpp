// A QR code in half-block cells, for a room to scan off the presenter's
// screen: two modules of the code a cell vertically, one horizontally
// (▀ ▄ █ or a blank), dark modules black on bright white, inside a quiet
// zone of four light modules. libqrencode makes the code; it is opened by
// dlopen at the first code drawn, so a show that draws none never maps it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int QrQuietModules = 4;           // the light border a reader needs round the code
constexpr std::uint8_t QrAttribute = 0xF0;  // black on bright white (blink mode 0)

struct QrCells {
    int columns = 0;                  // the code's modules and the quiet zone across
    int rows = 0;                     // half as many cells down, rounded up
    std::vector<std::uint8_t> cells;  // glyph and attribute, row by row
};

// The code for `text` at error correction M, or L when M would not fit in
// `max_columns` x `max_rows` cells, the smallest version that holds it:
// false, with the reason, when libqrencode cannot be opened, cannot encode
// the text, or the code does not fit.
bool qr_cells(std::string_view text, int max_columns, int max_rows, QrCells& out, std::string& reason);
