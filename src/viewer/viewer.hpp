// The document viewer: the text window over the picture, the command loop,
// the pop-ups and the side commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/key_codes.hpp"

// Draws window_width cells of text from (column, row), turning line ends
// among them into blanks in the text itself. Cells after the text's
// terminator are blanks; cells off the 80 x 25 screen are left out.
void draw_text_line(int column, int row, char* text);
// Draws the window rows from LineTable entry top_line on, and the page
// indicator row below them.
void draw_window(std::int16_t top_line);
// The page that top_line lies on, as the indicator shows it: top_line 0
// alone is page 1, then every window_rows further lines make one more page.
std::int16_t window_page_number(std::int16_t top_line);
// LineTable entries [first, end).
struct WindowEntries {
    int first, end;
};
// The entries the window's rows on the screen show from top_line on (the
// rows past the table's end show none).
WindowEntries window_entries(std::int16_t top_line);
// Of the entries shown, those not among the ones told before: all of them
// when none were, the rows a scroll brought in, none when it is the same.
WindowEntries entries_not_told(WindowEntries shown, WindowEntries told);
// Appends the entries as UTF-8, whole lines as vga/shown_text joins them
// (each line whole, however the window cuts it; trailing blanks and blank
// lines at the end left out).
void append_window_lines(std::string& out, WindowEntries entries);

// The reader's side of one document; gives what ended it: 011Bh (Esc),
// 3F00h (F5, only when there is a previous document to go back to) or
// 4000h (F6). The document loop moves to the document that follows. With
// the show's files watched it also returns FilesChangedKey after a save,
// for the loop to read the show again and then resume the viewer.
KeyCode run_viewer(bool has_previous_document);
// The viewer again on the document just read again in place of the one it
// showed: the picture drawn at once, no transition, and the reader's place
// kept: the top line (within the new text), and the text colour, the blink
// mode and the auto-scroll speed the reader chose, each unless the
// document's own changed; auto-scroll on or off as it was.
KeyCode resume_viewer(bool has_previous_document);
// The viewer at the place of the show a page follows (followed_place): the
// window at its top line in its colour, blink mode and speed, its help box
// or blank screen up; `arrived` when the document has just come (the
// viewer set afresh), else the document shown. Returns as run_viewer does,
// and PlaceChangedKey when the show moves again. The show's auto-scroll
// steps come as places of their own, so the viewer does not step here.
KeyCode follow_viewer(bool has_previous_document, bool arrived);

// The one-line notice on the bottom row naming a file that could not be
// read again and why (UTF-8: "FILE: reason"), drawn with the window: a
// name too long for the row loses its beginning, the reason is kept whole
// (an empty file name: the reason alone, as far as it fits);
// clear_file_notice puts the row back from the picture.
void set_file_notice(const std::string& file, const std::string& reason);
bool file_notice_shown();
void draw_file_notice();
void clear_file_notice();

// The command loop's own state, set afresh by each call of run_viewer and
// left as the last pass left it when the call returns.
struct ViewerState {
    std::int16_t top_line;           // LineTable entry in the window's first row
    KeyCode previous_key;            // the previous pass's code; non-zero: draw first
    std::int16_t auto_scroll;        // 1 while the window advances by itself
    std::uint32_t last_step_ticks;   // read_ticks at the last auto-scroll step
    std::int16_t saved_interval;     // scroll_interval on entry, for the speed-reset keys
    std::int16_t saved_attribute;    // text_attribute on entry, for Space
    std::int16_t saved_bright;       // the document's own bright_background on entry
    std::int16_t reader_interval;    // scroll_interval when the viewer returned for a save
    std::uint8_t working_attribute;  // the attribute byte the colour keys change
    std::int16_t last_start_line;    // the largest top_line
    std::int32_t windows_drawn;      // draw_window calls of this call; idle passes add none
    bool has_previous_document;      // F5 ends the call; on the first document it is ignored
    WindowEntries told;              // the entries last told to a host that reads the window out
};
// Written by: run_viewer.
extern ViewerState viewer_state;

// The help box of F1: 16 rows of 61 Cells, row-major, character then attribute.
constexpr int HelpBoxColumns = 61;
constexpr int HelpBoxRowCount = 16;
constexpr int HelpBoxBytes = HelpBoxColumns * HelpBoxRowCount * 2;  // 1952
// The notice for a key without a function: 49 Cells, then a zero byte.
constexpr int NoFunctionNoticeBytes = 49 * 2 + 1;
// Constant tables, defined in help_box.cpp and no_function_notice.cpp.
extern const std::array<std::uint8_t, HelpBoxBytes> HelpBox;
extern const std::array<std::uint8_t, NoFunctionNoticeBytes> NoFunctionNotice;

void show_help_box();
// Any box of the help box's size laid as it is, with its shadow, until a key is pressed.
void show_box(const std::uint8_t* box);
void show_no_function_notice();
void blank_screen();
void print_text();
void open_dos_shell();
