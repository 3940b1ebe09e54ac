// The document loop: each document of the list loaded, shown with a
// transition and handed to the viewer, whose result moves the loop on,
// back, or ends the run.
#include <cstring>

#include "files/files.hpp"
#include "run/run.hpp"
#include "transitions/transitions.hpp"
#include "viewer/viewer.hpp"

int run_document_loop() {
    for (current_document = 0; current_document < document_count; ++current_document) {
        char image_name[PathLimit];
        char text_name[PathLimit];
        std::memcpy(image_name, DocumentList[current_document], PathLimit);
        build_path(text_name, image_name, ".DET");
        if (!load_screen_image(image_name, screen_image)) return end_normally();
        if (!load_text_document(text_name)) return end_normally();
        blink_enabled = window_layout.bright_background != 0 ? 0 : 1;
        set_blink_mode(blink_enabled);
        show_with_transition(screen_image);
        if (run_viewer() == 0x011B) return end_by_escape();
        release_line_table();
    }
    return end_normally();
}
