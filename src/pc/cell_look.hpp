// How a cell looks on a VGA text screen: the glyph shown and the colour
// indices (0-15) of its foreground and background, after the blink mode
// (bit 7 blinks, or selects a bright background) and the blink phase.
#pragma once

#include <cstdint>

#include "pc/frame.hpp"

// A blank's foreground cannot be seen, so it is kept equal to its
// background and never counts as a difference.
struct CellLook {
    std::uint8_t glyph;
    std::uint8_t foreground, background;
};

// The glyphs that show nothing but their background: 00h, space and FFh.
bool is_blank(std::uint8_t glyph);

// The look of a character and attribute in a blink mode (1 blinks, 0
// bright backgrounds) and phase (hidden: a blinking cell shows its background).
CellLook cell_look(std::uint8_t glyph, std::uint8_t attribute, int blink_mode, bool blink_hidden);

// The look of the frame's cell (0-1999, in reading order).
CellLook frame_cell_look(const ScreenFrame& frame, int cell);
