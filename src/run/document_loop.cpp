// The document loop: each document of the list loaded, shown with a
// transition and handed to the viewer, whose result moves the loop on,
// back, or ends the run.
#include <cstring>

#include "dos/dos.hpp"
#include "files/files.hpp"
#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "record/record.hpp"
#include "run/run.hpp"
#include "transitions/transitions.hpp"
#include "viewer/viewer.hpp"

int run_document_loop() {
    for (current_document = 0; current_document < document_count; ++current_document) {
        char image_name[PathLimit];
        char text_name[PathLimit];
        std::memcpy(image_name, DocumentList[current_document], PathLimit);
        build_path(text_name, image_name, ".DET");
        if (!load_screen_image(image_name, screen_image)) return end_at_unreadable_document();
        if (!load_text_document(text_name)) return end_at_unreadable_document();
        set_blink_mode(window_layout.bright_background != 0 ? 0 : 1);
        record_document(DocumentList[current_document]);
        show_with_transition(screen_image);
        const KeyCode ended_by = run_viewer(current_document > 0);
        if (ended_by == EscKey) return end_by_escape();
        // F5: the loop's step raises it by 1 again, so it shows the one before.
        if (ended_by == F5Key) current_document = static_cast<std::int16_t>(current_document - 2);
        release_line_table();
    }
    return end_normally();
}
