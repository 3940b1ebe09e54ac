// The screen transitions: the table of the effects, the random choice
// among them and the copies they are made of.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>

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

// The effects, one file each in this folder. Each writes the whole image
// into the VideoBuffer, pacing itself only through wait_ms.
void sweep_characters_and_colours(const ScreenImage& image);
void wipe_interleaved_rows(const ScreenImage& image);
void slide_out_left(const ScreenImage& image);
void slide_out_down(const ScreenImage& image);
void dissolve_scattered(const ScreenImage& image);
void open_vertical_blinds(const ScreenImage& image);
void open_horizontal_blinds(const ScreenImage& image);
void drop_curtains(const ScreenImage& image);
void close_frame(const ScreenImage& image);
void wipe_interleaved_columns(const ScreenImage& image);
void clock_sweep(const ScreenImage& image);

// An effect: its routine, its name, how many times it waits and for how
// long each time (what its loops come to, for the tests and the benchmarks).
struct Effect {
    void (*run)(const ScreenImage& image);
    const char* name;
    int waits;
    std::uint16_t wait_ms;
};

// The effects by number, one a row: the draw, the dispatch, the paces and
// the names all come from here, and so does their count.
inline constexpr Effect Effects[] = {
    {sweep_characters_and_colours, "sweep_characters_and_colours", 80, 10},  // 0
    {wipe_interleaved_rows, "wipe_interleaved_rows", 80, 10},                // 1
    {slide_out_left, "slide_out_left", 80, 10},                              // 2
    {slide_out_down, "slide_out_down", 25, 20},                              // 3
    {dissolve_scattered, "dissolve_scattered", 50, 15},                      // 4
    {open_vertical_blinds, "open_vertical_blinds", 10, 50},                  // 5
    {open_horizontal_blinds, "open_horizontal_blinds", 5, 60},               // 6
    {drop_curtains, "drop_curtains", 100, 11},                               // 7
    {close_frame, "close_frame", 13, 20},                                    // 8
    {wipe_interleaved_columns, "wipe_interleaved_columns", 25, 20},          // 9
    {clock_sweep, "clock_sweep", 500, 1},                                    // 10
};
constexpr int EffectCount = static_cast<int>(std::size(Effects));

// The choice, in parts: the effect that one 15-bit draw stands for; a new
// effect drawn until it differs from previous_effect, which it then
// becomes; and the run of one named effect.
int effect_for_draw(int draw);
int choose_effect();
void run_effect(int effect, const ScreenImage& image);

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
