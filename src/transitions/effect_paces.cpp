// The pace of each effect: how many times it waits and how long each wait
// is, one effect a line by number. The effects keep their own loops; this
// table says what those loops come to, for the tests and the benchmarks.
#include <iterator>

#include "transitions/transitions.hpp"

const EffectPace EffectPaces[] = {
    {"sweep_characters_and_colours", 80, 10},  // 0
    {"wipe_interleaved_rows", 80, 10},         // 1
    {"slide_out_left", 80, 10},                // 2
    {"slide_out_down", 25, 20},                // 3
    {"dissolve_scattered", 50, 15},            // 4
    {"open_vertical_blinds", 10, 50},          // 5
    {"open_horizontal_blinds", 5, 60},         // 6
    {"drop_curtains", 100, 11},                // 7
    {"close_frame", 13, 20},                   // 8
    {"wipe_interleaved_columns", 25, 20},      // 9
    {"clock_sweep", 500, 1},                   // 10
};
static_assert(std::size(EffectPaces) == EffectCount, "one pace for each effect");
