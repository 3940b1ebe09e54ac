// The screen transitions: the random choice among the eleven effects and
// the effects themselves, each copying the image onto the screen.
#pragma once

#include <cstdint>

#include "files/files.hpp"

// Written by: show_with_transition. The effect chosen last; 0 at start.
extern std::int16_t previous_effect;

void show_with_transition(const ScreenImage& image);
