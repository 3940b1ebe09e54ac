// The table of painters, by the --pixels value that chooses each.
#include "devices/terminal/painter.hpp"

struct PainterRow {
    PixelMode pixels;
    const Painter* painter;
};

// clang-format off
constexpr PainterRow PainterRows[] = {
    {PixelMode::off,   &TextPainter},   // the terminal's own font
    {PixelMode::kitty, &KittyPainter},  // kitty's graphics protocol
    {PixelMode::sixel, &SixelPainter},  // DEC sixel graphics
};
// clang-format on

const Painter& painter_for(PixelMode pixels) {
    for (const PainterRow& row : PainterRows)
        if (row.pixels == pixels) return *row.painter;
    return TextPainter;
}
