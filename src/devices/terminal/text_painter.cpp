// The text painter: the renderer's cells in the terminal's own font,
// centred in a terminal of at least 80 x 25 (or where the device puts it:
// two screens one above the other).
#include "devices/terminal/painter.hpp"
#include "pc/screen.hpp"

static bool text_fits(const PaintTarget& target) {
    return target.columns >= ScreenColumns && target.rows >= ScreenRows;
}

static void paint_text(const ScreenFrame* last, const ScreenFrame& next, const PaintTarget& target,
                       TerminalPen& pen, std::string& out) {
    const RenderTarget render = {target.colours,
                                 (target.columns - ScreenColumns) / 2,
                                 target.rows_above >= 0 ? target.rows_above : (target.rows - ScreenRows) / 2,
                                 target.columns,
                                 target.rows,
                                 target.repeat,
                                 target.narrow};
    render_frame(last, next, render, pen, out);
}

const Painter TextPainter = {"off", text_fits, paint_text, "", ""};
