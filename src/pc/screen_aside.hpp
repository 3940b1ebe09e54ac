// A second screen beside the emulated PC's own: 80 x 25 cells that a device
// with room for both (a terminal of 50 rows or more) draws below the
// screen memory, in its blink mode. Only the presenter's screen fills it
// (a miniature of the show and more of the notes); elsewhere it is never shown.
#pragma once

#include <array>
#include <cstdint>

#include "pc/screen.hpp"

struct ScreenAside {
    bool shown;  // drawn where there is room
    std::array<std::uint8_t, ScreenBytes> cells;
};
// Written by: the presenter's screen; read by the terminal device.
extern ScreenAside screen_aside;
