// The random choice of a transition, never the one used last, and the
// dispatch to the chosen effect, or the picture put down whole when the
// show asks for no motion. The effects only copy; pacing is wait_ms's.
#include <cstdint>

#include "dos/dos.hpp"
#include "transitions/transitions.hpp"

std::int16_t previous_effect;
bool transitions_at_once;

// Effects 0 to 9 take 2979 of the 32768 draws each, effect 10 the last
// 2978. The product reaches 360,437, so it needs 32 bits.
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
    switch (effect) {
    case 0:
        sweep_characters_and_colours(image);
        break;
    case 1:
        wipe_interleaved_rows(image);
        break;
    case 2:
        slide_out_left(image);
        break;
    case 3:
        slide_out_down(image);
        break;
    case 4:
        dissolve_scattered(image);
        break;
    case 5:
        open_vertical_blinds(image);
        break;
    case 6:
        open_horizontal_blinds(image);
        break;
    case 7:
        drop_curtains(image);
        break;
    case 8:
        close_frame(image);
        break;
    case 9:
        wipe_interleaved_columns(image);
        break;
    case 10:
        clock_sweep(image);
        break;
    }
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
