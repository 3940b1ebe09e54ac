// The VGA palette of the text mode: the 24-bit colour of each of the 16
// attribute colour indices, as the VGA DAC's default levels give them.
#pragma once

#include <cstdint>

struct Rgb {
    std::uint8_t red, green, blue;
};

// Attribute colour index 0-15 -> its VGA colour.
extern const Rgb VgaPalette[16];
