// The random choice of a transition, never the one used last, and the
// chosen effect run from the table, or the picture put down whole when the
// show asks for no motion. The effects only copy; pacing is wait_ms's.
#include <cstdint>

#include "dos/dos.hpp"
#include "transitions/transitions.hpp"

std::int16_t previous_effect;
bool transitions_at_once;

// Each effect takes 32768 / EffectCount of the draws, rounded down or up
// where that does not divide (with eleven: 2979 each, the last 2978).
// The product reaches 32767 * EffectCount, so it needs 32 bits.
int effect_for_draw(int draw) {
    return static_cast<int>(static_cast<std::int32_t>(draw) * EffectCount / 32768);
}

int choose_effect() {
    int effect;
    do {
        effect = effect_for_draw(random15());
    } while (effect == previous_effect);
    previous_effect = static_cast<std::int16_t>(effect);
    return effect;
}

void run_effect(int effect, const ScreenImage& image) {
    if (effect >= 0 && effect < EffectCount) Effects[effect].run(image);
}

void show_with_transition(const ScreenImage& image) {
    const int effect = choose_effect();
    if (!transitions_at_once) {
        run_effect(effect, image);
        return;
    }
    // Every effect ends with the screen equal to the image.
    for (int row = 1; row <= ScreenRows; ++row) copy_row(image, row);
}
