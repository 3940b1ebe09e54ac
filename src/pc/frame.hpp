// The frame a device shows: the screen memory and the console state it is
// shown with (blink mode and phase, cursor), captured once at an instant,
// so that every device and every recording sink reads the same record.
#pragma once

#include <array>
#include <cstdint>

#include "pc/screen.hpp"

struct ScreenFrame {
    std::array<std::uint8_t, ScreenBytes> cells;
    std::int64_t at_ns;  // when it was captured, on device_now_ns's clock
    int blink_mode;      // 1: attribute bit 7 blinks, 0: it selects a bright background
    bool blink_hidden;   // blinking cells are in the hidden half of their period
    bool cursor_visible;
    int cursor_column, cursor_row;  // 1-based on the 80 x 25 screen
};

// The frame of screen_memory and the console now, in the given blink phase.
ScreenFrame capture_frame(std::int64_t at_ns, bool blink_hidden);

// Whether two frames show the same thing (the instant aside).
bool same_frame(const ScreenFrame& a, const ScreenFrame& b);

// Whether screen_memory holds a cell that blinks in the console's blink mode.
bool screen_blinks();
