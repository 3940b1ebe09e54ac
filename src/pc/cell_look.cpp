// The cell's look: the attribute's low nibble the foreground, bits 4-6
// the background, bit 7 a blink or, with blinking off, a bright background.
#include "pc/cell_look.hpp"

bool is_blank(std::uint8_t glyph) { return glyph == 0x00 || glyph == 0x20 || glyph == 0xFF; }

CellLook cell_look(std::uint8_t glyph, std::uint8_t attribute, int blink_mode, bool blink_hidden) {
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

CellLook frame_cell_look(const ScreenFrame& frame, int cell) {
    return cell_look(frame.cells[static_cast<std::size_t>(cell * 2)],
                     frame.cells[static_cast<std::size_t>(cell * 2 + 1)], frame.blink_mode,
                     frame.blink_hidden);
}
