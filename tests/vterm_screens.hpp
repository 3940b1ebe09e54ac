// Two terminal screens compared through libvterm: a new 80 x 25 screen, and
// the count of cells in which two screens differ. The slow-link test and the
// slow-link measuring tool both judge what a reader ends up seeing by it.
#pragma once

#include <vterm.h>

#include <cstdint>

#include "pc/screen.hpp"

// A new screen of the PC's size that takes UTF-8.
inline VTerm* new_vterm_screen() {
    VTerm* vterm = vterm_new(ScreenRows, ScreenColumns);
    vterm_set_utf8(vterm, 1);
    vterm_screen_reset(vterm_obtain_screen(vterm), 1);
    return vterm;
}

inline bool same_vterm_colour(const VTermColor& a, const VTermColor& b) {
    if (VTERM_COLOR_IS_RGB(&a) != VTERM_COLOR_IS_RGB(&b)) return false;
    if (VTERM_COLOR_IS_RGB(&a))
        return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
    return a.indexed.idx == b.indexed.idx;
}

// The cells in which the two screens differ; a blank's foreground, which
// nothing shows, is left aside.
inline int differing_cells(VTerm* a, VTerm* b) {
    int differing = 0;
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            VTermScreenCell x, y;
            vterm_screen_get_cell(vterm_obtain_screen(a), VTermPos{row, column}, &x);
            vterm_screen_get_cell(vterm_obtain_screen(b), VTermPos{row, column}, &y);
            const std::uint32_t gx = x.chars[0] == 0 ? ' ' : x.chars[0],
                                gy = y.chars[0] == 0 ? ' ' : y.chars[0];
            const bool blank = gx == ' ' || gx == 0xA0;
            if (gx != gy || !same_vterm_colour(x.bg, y.bg) || (!blank && !same_vterm_colour(x.fg, y.fg)))
                ++differing;
        }
    }
    return differing;
}
