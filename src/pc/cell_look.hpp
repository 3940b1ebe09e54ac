// How a cell looks on a VGA text screen: the glyph shown and the colour
// indices (0-15) of its foreground and background, after the blink mode
// (bit 7 blinks, or selects a bright background) and the blink phase.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/frame.hpp"

// A blank's foreground cannot be seen, so it is kept equal to its
// background and never counts as a difference. Four bytes, aligned: the
// renderer reads and writes a screen's worth of them for every frame, each
// then one access rather than three bytes across a word.
struct alignas(4) CellLook {
    std::uint8_t glyph;
    std::uint8_t foreground, background;
};

// Inline: the renderer asks for every cell of every frame it compares.

// The glyphs that show nothing but their background: 00h, space and FFh.
inline bool is_blank(std::uint8_t glyph) { return glyph == 0x00 || glyph == 0x20 || glyph == 0xFF; }

// The look of a character and attribute in a blink mode (1 blinks, 0
// bright backgrounds) and phase (hidden: a blinking cell shows its background).
// The attribute's low nibble is the foreground, bits 4-6 the background.
inline CellLook cell_look(std::uint8_t glyph, std::uint8_t attribute, int blink_mode, bool blink_hidden) {
    CellLook look{glyph, static_cast<std::uint8_t>(attribute & 0x0F),
                  static_cast<std::uint8_t>((attribute >> 4) & 0x07)};
    if (attribute & 0x80) {
        if (blink_mode == 0) {
            look.background = static_cast<std::uint8_t>(look.background + 8);
        } else if (blink_hidden) {
            look.glyph = ' ';  // a blinking cell in its hidden half shows its background
        }
    }
    if (is_blank(look.glyph)) look.foreground = look.background;
    return look;
}

// The look of the frame's cell (0-1999, in reading order).
inline CellLook frame_cell_look(const ScreenFrame& frame, int cell) {
    return cell_look(frame.cells[static_cast<std::size_t>(cell * 2)],
                     frame.cells[static_cast<std::size_t>(cell * 2 + 1)], frame.blink_mode,
                     frame.blink_hidden);
}
