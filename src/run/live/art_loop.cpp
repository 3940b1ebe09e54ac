// --art's loop: each piece shown with a transition from its first screen
// and handed to the art viewer, whose result moves the loop on, back, or
// ends the run, as the document loop does with documents; in a watched
// show, a save read in between: the piece found again by its name and shown
// at the reader's row, the last good version kept with a notice when the
// save does not convert. With --baud each piece arrives instead of its
// transition, as its bytes would over a modem.
#include <algorithm>
#include <cstdint>

#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "pc/keyboard.hpp"
#include "pc/screen.hpp"
#include "record/record.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"
#include "run/run.hpp"
#include "settings/host_options.hpp"
#include "transitions/transitions.hpp"
#include "viewer/art_viewer.hpp"

// After a save: the pieces read again; the shown piece's new place, or -1
// when it has gone. Its last good version stays, with a notice, when it
// no longer converts.
static int follow_art_change(int shown) {
    std::vector<ArtPiece> pieces;
    std::vector<ArtSource> sources;
    std::vector<std::string> messages;
    read_art_pieces(pieces, sources, messages);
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
        sources.insert(sources.begin() + place, live_state.art_sources[static_cast<std::size_t>(shown)]);
        found = place;
    }
    if (failure.empty())
        clear_file_notice();
    else
        set_file_notice(quoted_name(old.name.c_str()), failure.substr(prefix.size()));
    live_state.art_pieces = std::move(pieces);
    live_state.art_sources = std::move(sources);
    return found;
}

// The bytes of the piece that have arrived by t ms at the baud rate (ten bits a byte).
static std::size_t arrived_by(std::int64_t t_ms, std::size_t size) {
    return static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(size), t_ms * live_show.baud / 10'000));
}

// Draws the piece as its bytes arrive, a frame every ArrivalStep_ms on the
// PC's clock, the screen following the picture down as a terminal scrolls;
// any key completes it at once. Gives the row the view stands at then: the
// last screen, as a terminal leaves it.
static int arrive(const ArtPiece& piece, const ArtSource& source) {
    constexpr std::uint16_t ArrivalStep_ms = 50;
    const std::size_t size = arriving_bytes(source);
    if (size > 0) {
        std::size_t drawn = SIZE_MAX;
        for (std::int64_t t_ms = 0;; t_ms += ArrivalStep_ms) {
            const std::size_t arrived = arrived_by(t_ms, size);
            if (arrived != drawn) {
                const ArtPiece so_far = piece_so_far(source, arrived);
                draw_art_view(so_far, last_art_row(so_far), 0, VideoBuffer);
                drawn = arrived;
            }
            if (arrived == size) break;
            wait_ms(ArrivalStep_ms);
            if (keyboard_buffer.count > 0) {
                static_cast<void>(read_key());
                break;
            }
        }
    }
    return last_art_row(piece);
}

// An animated export (--gif, --cast) without --baud: the piece scrolls from
// its first screen to its last, a row every ArtScrollInterval + 1 ticks as
// auto-scroll goes, before it stands for the hold: the scroller people share.
static int scroll_through(const ArtPiece& piece) {
    constexpr std::uint16_t RowStep_ms = 110;  // two ticks
    for (int row = 0; row <= last_art_row(piece); ++row) {
        draw_art_view(piece, row, 0, VideoBuffer);
        if (row < last_art_row(piece)) wait_ms(RowStep_ms);
    }
    return last_art_row(piece);
}

int run_art_loop(int first_piece) {
    std::vector<ArtPiece>& pieces = live_state.art_pieces;
    if (pieces.empty()) return end_no_file();
    const int count = static_cast<int>(pieces.size());
    const int first = first_piece >= 1 && first_piece <= count ? first_piece - 1 : 0;
    // The effects of the pieces before it, drawn as the document loop draws them.
    if (live_show.baud == 0)
        for (int skipped = 0; skipped < first; ++skipped) static_cast<void>(choose_effect());
    for (int current = first; current < static_cast<int>(pieces.size()); ++current) {
        const ArtPiece* piece = &pieces[static_cast<std::size_t>(current)];
        set_blink_mode(piece->bright_backgrounds ? 0 : 1);
        // The SAUCE lines stand for its text (a handout prints them).
        static std::vector<char*> sauce_lines;
        sauce_lines.clear();
        for (const std::string& line : piece->sauce) sauce_lines.push_back(const_cast<char*>(line.c_str()));
        record_document(piece->name.c_str(), sauce_lines, {});
        record_art(piece->cells.data(), piece->width, piece->rows);
        host_document_shown(current + 1);
        int first_row = 0;
        if (live_show.baud > 0) {
            first_row = arrive(*piece, live_state.art_sources[static_cast<std::size_t>(current)]);
        } else {
            draw_art_view(*piece, 0, 0, screen_image.data());
            show_with_transition(screen_image);
            if (host_options.export_kind == ExportKind::gif || host_options.export_kind == ExportKind::cast)
                first_row = scroll_through(*piece);
        }
        KeyCode ended_by = run_art_viewer(*piece, current > 0, first_row);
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
            record_art(piece->cells.data(), piece->width, piece->rows);
            ended_by = resume_art_viewer(*piece, current > 0);
        }
        if (ended_by == EscKey) return end_by_escape();
        if (ended_by == F5Key) current -= 2;
    }
    return end_normally();
}
