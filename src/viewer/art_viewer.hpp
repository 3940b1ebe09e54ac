// The art viewer: a piece of art of any size moved under the 80 x 25 screen
// by the reader's keys (rows, screens, columns of wide art, auto-scroll), the
// row it stands at on the bottom row, and its pop-ups: the art's help box and
// the SAUCE box. An art document has no text window.
#pragma once

#include <array>
#include <cstdint>

#include "files/art_piece.hpp"
#include "pc/key_codes.hpp"
#include "viewer/viewer.hpp"

// Draws the piece from its row top_row and column left_column (0-based)
// into the 80 x 25 cells (a screen image or the screen memory): blanks past
// its edges, and the row indicator on the bottom row of a piece taller than
// the screen.
void draw_art_view(const ArtPiece& piece, int top_row, int left_column, std::uint8_t* cells);
// The last row and column the view can start at.
int last_art_row(const ArtPiece& piece);
int last_art_column(const ArtPiece& piece);

// The reader's side of one piece; gives what ended it, as run_viewer does:
// Esc, F5 (only when there is a piece before it), F6, or FilesChangedKey
// after a save.
// The view starts at first_row (0-based).
KeyCode run_art_viewer(const ArtPiece& piece, bool has_previous_piece, int first_row = 0);
// The viewer again on the piece just read again: drawn at once, at the
// reader's row and column (within the new piece), auto-scroll as it was.
KeyCode resume_art_viewer(const ArtPiece& piece, bool has_previous_piece);

// The command loop's own state, set afresh by each call of run_art_viewer.
struct ArtViewState {
    int top_row;                    // the picture's row on the screen's first row
    int left_column;                // the picture's column on the screen's first column
    bool auto_scroll;               // a row further every interval + 1 ticks
    std::int16_t interval;          // ticks between auto-scroll steps
    std::uint32_t last_step_ticks;  // read_ticks at the last step
    std::int32_t views_drawn;       // draw_art_view calls on the screen of this call
    bool has_previous_piece;
};
// Written by: run_art_viewer.
extern ArtViewState art_view_state;
constexpr std::int16_t ArtScrollInterval = 1;  // ticks between steps at the start: about 9 rows a second
constexpr int ArtColumnStep = 8;               // Right and Left move wide art this many columns

// The art's key table: each KeyCode the loop knows and its action.
enum class ArtAction {
    nothing,  // no keystroke, or a key the pass returns (Esc, F6)
    help,
    shell,
    sauce,
    previous_piece,
    blank,
    toggle_auto_scroll,
    toggle_blink,
    faster,
    slower,
    reset_speed,
    home,
    end,
    row_up,
    row_down,
    screen_up,
    screen_down,
    columns_left,
    columns_right,
    no_function,
};
ArtAction art_action(KeyCode code);

// The art's help box of F1, laid as the show's is (16 rows of 61 Cells).
extern const std::array<std::uint8_t, HelpBoxBytes> ArtHelpBox;
void show_art_help_box();
// The SAUCE box (F3): the piece's name and its SAUCE lines, drawn like the
// help box, until a key is pressed.
void show_sauce_box(const ArtPiece& piece);
