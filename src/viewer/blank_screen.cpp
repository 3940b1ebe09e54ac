// F7: the screen goes blank until F7 is pressed again, every other key being
// swallowed, and the picture comes back with a transition. The black console
// background stays set afterwards.
#include "files/files.hpp"
#include "pc/console.hpp"
#include "pc/followed_place.hpp"
#include "pc/keyboard.hpp"
#include "pc/show_place.hpp"
#include "transitions/transitions.hpp"
#include "viewer/viewer.hpp"

// The blank screen up or down in the show's place.
static void place_blank(bool blank) {
    ShowPlace place = show_place();
    place.blank_screen = blank;
    set_show_place(place);
}

void blank_screen() {
    set_background(0);
    clear_screen();
    place_blank(true);
    for (KeyCode key; (key = read_key()) != F7Key;) {
        // A page that follows a show leaves it as the show does, and keeps
        // the place for the viewer to go to.
        if (key == PlaceChangedKey && !followed_place.blank_screen) {
            keyboard_buffer_put(PlaceChangedKey);
            break;
        }
    }
    place_blank(false);
    show_with_transition(screen_image);
}
