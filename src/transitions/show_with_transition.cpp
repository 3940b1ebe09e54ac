// Stand-in until the effects land: the image is copied in one piece.
#include "platform/platform.hpp"
#include "run/run.hpp"
#include "transitions/transitions.hpp"

std::int16_t previous_effect;

void show_with_transition(const ScreenImage& image) { copy_bytes(VideoBuffer, image.data(), ScreenBytes); }
