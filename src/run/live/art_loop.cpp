// --art's loop: each piece shown with a transition from its first screen
// and handed to the art viewer, whose result moves the loop on, back, or
// ends the run, as the document loop does with documents; in a watched
// show, a save read in between: the piece found again by its name and shown
// at the reader's row, the last good version kept with a notice when the
// save does not convert.
#include <algorithm>
#include <cstdint>

#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "record/record.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"
#include "run/run.hpp"
#include "transitions/transitions.hpp"
#include "viewer/art_viewer.hpp"

// After a save: the pieces read again; the shown piece's new place, or -1
// when it has gone. Its last good version stays, with a notice, when it
// no longer converts.
static int follow_art_change(int shown) {
    std::vector<ArtPiece> pieces;
    std::vector<std::string> messages;
    read_art_pieces(pieces, messages);
    if (live_show.watch) watch_show_files();
    const ArtPiece& old = live_state.art_pieces[static_cast<std::size_t>(shown)];
    const std::string prefix = quoted_name(old.name.c_str()) + ": ";
    std::string failure;
    for (const std::string& message : messages)
        if (message.compare(0, prefix.size(), prefix) == 0 &&
            message.find(": warning: ") == std::string::npos)
            failure = message;
    int found = -1;
    for (std::size_t k = 0; k < pieces.size() && found < 0; ++k)
        if (pieces[k].name == old.name) found = static_cast<int>(k);
    if (found < 0 && !failure.empty()) {
        // It is there but does not convert: kept as last read, in its place.
        const int place = std::min<int>(shown, static_cast<int>(pieces.size()));
        pieces.insert(pieces.begin() + place, old);
        found = place;
    }
    if (failure.empty())
        clear_file_notice();
    else
        set_file_notice(failure.c_str());
    live_state.art_pieces = std::move(pieces);
    return found;
}

int run_art_loop() {
    std::vector<ArtPiece>& pieces = live_state.art_pieces;
    if (pieces.empty()) return end_no_file();
    for (int current = 0; current < static_cast<int>(pieces.size()); ++current) {
        const ArtPiece* piece = &pieces[static_cast<std::size_t>(current)];
        draw_art_view(*piece, 0, 0, screen_image.data());
        set_blink_mode(piece->bright_backgrounds ? 0 : 1);
        record_document(piece->name.c_str(), {});
        host_document_shown(current + 1);
        show_with_transition(screen_image);
        KeyCode ended_by = run_art_viewer(*piece, current > 0);
        while (ended_by == FilesChangedKey) {
            const int found = follow_art_change(current);
            if (found < 0) {
                // Gone: the piece now in its place comes next.
                current = std::min<int>(current, static_cast<int>(pieces.size())) - 1;
                ended_by = F6Key;
                break;
            }
            current = found;
            piece = &pieces[static_cast<std::size_t>(current)];
            set_blink_mode(piece->bright_backgrounds ? 0 : 1);
            ended_by = resume_art_viewer(*piece, current > 0);
        }
        if (ended_by == EscKey) return end_by_escape();
        if (ended_by == F5Key) current -= 2;
    }
    return end_normally();
}
