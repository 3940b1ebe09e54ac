// The viewer's key table: the 28 KeyCodes that the command loop knows and
// the action of each. Any other code runs the no-function notice; the loop
// itself carries the actions out.
#pragma once
#include "pc/key_codes.hpp"

enum class ViewerAction {
    nothing,            // no keystroke, or a key whose work is done at the end of the pass
    reset_speed,        // scroll_interval back to its value on entry
    slower,             // scroll_interval + 2
    faster,             // scroll_interval - 2
    reset_colour,       // the header's text colour again
    help,               // the help box
    shell,              // the command shell, then the window again
    previous_document,  // back to the document before this one
    blank,              // the blank screen, then the window again
    print,              // the text to the printer
    toggle_auto_scroll,
    toggle_blink,  // blinking or bright backgrounds
    home,
    line_up,
    page_up,
    colour_down,  // foreground colour - 1, 0 wrapping to 15
    colour_up,    // foreground colour + 1, 15 wrapping to 0
    end,
    line_down,
    page_down,
    no_function,  // every code not in the table
};

struct ViewerKey {
    KeyCode code;
    const char* name;  // for test failures and logs
    ViewerAction action;
};

// The table's entry for a code, or nullptr when the code is not in it.
const ViewerKey* find_viewer_key(KeyCode code);
// The action of a code: its entry's, or no_function.
ViewerAction viewer_action(KeyCode code);
