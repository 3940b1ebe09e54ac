// F7: the screen goes blank until F7 is pressed again, every other key being
// swallowed, and the picture comes back with a transition. The black console
// background stays set afterwards.
#include "files/files.hpp"
#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "transitions/transitions.hpp"
#include "viewer/viewer.hpp"

void blank_screen() {
    set_background(0);
    clear_screen();
    while (read_key() != F7Key) {
    }
    show_with_transition(screen_image);
}
