// The document loop: each document of the list loaded, shown with a
// transition and handed to the viewer, whose result moves the loop on,
// back, or ends the run; in a watched show, a save read in between; on a
// page that follows a show, the show's moves.
#include <cstdint>

#include "dos/dos.hpp"
#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/followed_place.hpp"
#include "pc/key_codes.hpp"
#include "pc/show_place.hpp"
#include "record/record.hpp"
#include "run/live.hpp"
#include "run/run.hpp"
#include "run/talk.hpp"
#include "transitions/transitions.hpp"
#include "viewer/viewer.hpp"

// The show's place as a document comes: its number and the count, the top
// of its text, its own colour, blink mode and speed; the viewer keeps it
// from there.
static void place_document() {
    set_show_place(ShowPlace{
        .document = current_document,
        .document_count = document_count,
        .top_line = 0,
        .text_attribute = static_cast<std::uint8_t>(window_layout.text_attribute & 0xFF),
        .blink_enabled = window_layout.bright_background == 0,
        .blank_screen = false,
        .help_box = false,
        .auto_scroll = false,
        .scroll_interval = scroll_interval,
        .page = 1,
        .page_count = 1,  // the viewer counts them on its first pass
        .window_top = window_layout.window_top,
        .window_left = window_layout.window_left,
        .window_rows = window_layout.window_rows,
        .window_width = window_layout.window_width,
        .serial = 0,
    });
}

// The show from the given document (1-based), or from the first when the
// number is outside the list. The effects of the documents before it are
// drawn first, so that it comes with the transition that pressing F6 from
// the first document would give it (from the blank screen here).
int run_document_loop(int first_document, bool follows_place) {
    const int first = first_document >= 1 && first_document <= document_count ? first_document - 1 : 0;
    for (int skipped = 0; skipped < first; ++skipped) static_cast<void>(choose_effect());
    // A page that follows a show joins at the show's place as it stands, its
    // picture at once; a move of the show to another document comes with a
    // transition, at the show's place in it.
    bool at_place = follows_place;
    bool at_once = follows_place;
    for (current_document = static_cast<std::int16_t>(first); current_document < document_count;
         ++current_document) {
        // The list's own entry, not a copy: nothing changes the list before
        // the viewer runs, and a copy would keep 4 KB of the stack in use
        // under every frame the document shows.
        const char* image_name = DocumentList[current_document];
        char text_name[PathLimit];
        char notes_name[PathLimit];
        build_path(text_name, image_name, ".DET");
        build_path(notes_name, image_name, ".DEN");
        if (!load_screen_image(image_name, screen_image) || !load_text_document(text_name)) {
            // A show watched on the screen does not end for a file that cannot be
            // read: it may be a save under way. An export stops there.
            if (!live_show.on_screen) return end_at_unreadable_document();
            show_unreadable_document();
            speaker_notes.clear();
        } else {
            load_speaker_notes(notes_name);
        }
        set_blink_mode(window_layout.bright_background != 0 ? 0 : 1);
        record_document(DocumentList[current_document],
                        std::span<char* const>(LineTable, static_cast<std::size_t>(line_count)),
                        speaker_notes);
        host_document_shown(current_document + 1);
        keep_speaker_papers();
        place_document();
        const bool pictures_at_once = transitions_at_once;
        transitions_at_once = pictures_at_once || at_once;
        show_with_transition(screen_image);
        transitions_at_once = pictures_at_once;
        KeyCode ended_by =
            at_place ? follow_viewer(current_document > 0, true) : run_viewer(current_document > 0);
        at_place = at_once = false;
        for (;;) {
            // After a save the show is read again: the same document again in
            // place, or the next one shown when this one has gone.
            if (ended_by == FilesChangedKey) {
                if (follow_show_change() == ShowChange::other_document) {
                    ended_by = F6Key;
                    break;
                }
                keep_speaker_papers();
                ended_by = resume_viewer(current_document > 0);
            } else if (ended_by == PlaceChangedKey) {
                // The followed show moved: within this document, or to another.
                if (followed_place.document != current_document && followed_place.document >= 0 &&
                    followed_place.document < document_count) {
                    at_place = true;
                    break;
                }
                ended_by = follow_viewer(current_document > 0, false);
            } else {
                break;
            }
        }
        if (ended_by == EscKey) return end_by_escape();
        // F5: the loop's step raises it by 1 again, so it shows the one before.
        if (ended_by == F5Key) current_document = static_cast<std::int16_t>(current_document - 2);
        if (at_place) current_document = static_cast<std::int16_t>(followed_place.document - 1);
        release_line_table();
    }
    return end_normally();
}
