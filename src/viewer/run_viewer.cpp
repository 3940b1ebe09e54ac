// Stand-in until the command loop lands: waits for Esc, F5 or F6.
#include "run/run.hpp"
#include "viewer/viewer.hpp"

KeyCode run_viewer() {
    for (;;) {
        const KeyCode key = read_key();
        if (key == 0x011B || key == 0x4000) return key;
        if (key == 0x3F00 && current_document != 0) {
            current_document -= 2;
            return key;
        }
    }
}
