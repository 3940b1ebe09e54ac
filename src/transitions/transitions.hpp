// The screen transitions: the random choice among the eleven effects and
// the effects themselves, each copying the image onto the screen.
#pragma once

#include <array>
#include <cstdint>

#include "files/files.hpp"
#include "pc/screen.hpp"

// Written by: show_with_transition. The effect chosen last; 0 at start.
extern std::int16_t previous_effect;

// Written by: korvex_main, from how the show starts (the page sets it where
// the reader asks for reduced motion). While set, each picture goes onto
// the screen whole, as its transition would leave it, with no steps and no
// waits; the effect is still drawn, so the choices that follow stay the same.
extern bool transitions_at_once;

void show_with_transition(const ScreenImage& image);

// The choice, in parts: the effect that one 15-bit draw stands for; a new
// effect drawn until it differs from previous_effect, which it then
// becomes; and the run of one named effect.
constexpr int EffectCount = 11;
int effect_for_draw(int draw);
int choose_effect();
void run_effect(int effect, const ScreenImage& image);

// What each effect comes to, by number: its name, how many times it waits
// and for how long each time. Defined in effect_paces.cpp.
struct EffectPace {
    const char* name;
    int waits;
    std::uint16_t wait_ms;
};
extern const EffectPace EffectPaces[EffectCount];

// The eleven effects, by number. Each writes the whole image into the
// VideoBuffer, pacing itself only through wait_ms.
void sweep_characters_and_colours(const ScreenImage& image);  // 0
void wipe_interleaved_rows(const ScreenImage& image);         // 1
void slide_out_left(const ScreenImage& image);                // 2
void slide_out_down(const ScreenImage& image);                // 3
void dissolve_scattered(const ScreenImage& image);            // 4
void open_vertical_blinds(const ScreenImage& image);          // 5
void open_horizontal_blinds(const ScreenImage& image);        // 6
void drop_curtains(const ScreenImage& image);                 // 7
void close_frame(const ScreenImage& image);                   // 8
void wipe_interleaved_columns(const ScreenImage& image);      // 9
void clock_sweep(const ScreenImage& image);                   // 10

// Copies from the image into the VideoBuffer. Columns and rows are 1-based.
// A Cell and a row go to the same place; a strip, `cells` Cells of one row
// from `column` on, may go to another row in the same columns.
void copy_cell(const ScreenImage& image, int column, int row);
void copy_row(const ScreenImage& image, int row);
void copy_strip(const ScreenImage& image, int column, int cells, int image_row, int screen_row);

// The order in which the clock hand passes over the Cells: byte offsets of
// all 2000 Cells, each once. Built at start-up by build_sweep_order.
using SweepTable = std::array<std::uint16_t, ScreenCells>;
SweepTable build_sweep_order();
// Written by: its own initialisation, once. Read by: clock_sweep.
extern const SweepTable SweepOrder;
