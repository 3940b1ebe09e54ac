// A painter: what turns a frame, and what the terminal last showed, into
// the bytes that show it. The terminal device keeps the terminal (its modes,
// signals, input, waits, blink timing, size) and hands each frame to one
// painter: the text painter (the renderer, in the terminal's own font) or a
// pixel painter (the VGA's own pixels as kitty graphics or sixel). A new
// painter is its file and a row in painters.cpp.
#pragma once

#include <string>

#include "pc/frame.hpp"
#include "settings/host_options.hpp"
#include "vt/renderer.hpp"

// The terminal a frame is painted on.
struct PaintTarget {
    ColourMode colours;             // the text painter's colour codes
    Repeat repeat;                  // which glyphs the terminal repeats on REP
    const NarrowGlyphs* narrow;     // a locale that is not UTF-8: how glyphs are sent; nullptr: UTF-8
    int columns, rows;              // its size in cells
    int rows_above;                 // the text painter's screen this many rows down; -1: centred
    int pixel_width, pixel_height;  // its text area in pixels, 0 when not known
    int font_width;                 // the VGA cell's width in pixels: 8 or 9
    int sixel_width, sixel_height;  // the largest sixel image the terminal draws, 0 when not known
};

struct Painter {
    const char* name;  // as --pixels names it
    // Whether it can show the whole 80 x 25 screen on the terminal.
    bool (*fits)(const PaintTarget& target);
    // Appends the bytes that change the terminal from `last` (nullptr: not
    // known, so all is painted afresh over a cleared terminal) to `next`;
    // `pen` is what the terminal is known to be in, kept up to date.
    void (*paint)(const ScreenFrame* last, const ScreenFrame& next, const PaintTarget& target,
                  TerminalPen& pen, std::string& out);
    const char* enter;  // what the terminal is set to for it, written on taking the screen
    // What takes away all it drew that text cannot cover (its images) and
    // undoes `enter`: written as it stands, by a signal handler too.
    const char* leave;
};

// The painters: text first, then those of --pixels=kitty and sixel.
extern const Painter TextPainter;
extern const Painter KittyPainter;
extern const Painter SixelPainter;

// The painter --pixels names (kitty, sixel), or the text painter.
const Painter& painter_for(PixelMode pixels);
