// The PDF handout: each document's picture as --png draws it, embedded at
// its pixel size and scaled to the page's width, then its whole text as
// selectable text in a monospaced font with every code page 437 glyph, on
// further pages when long. cairo's PDF surface draws it, streamed into the
// output as every export writes one (src/io/): a file by a temporary name
// renamed over it when complete, a device or FIFO as it is, "-" to
// standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/picture.hpp"
#include "io/io.hpp"

struct _cairo;
struct _cairo_surface;
struct _cairo_font_face;

// A failure that is not the system's: no font has the glyphs. Far below the
// file utilities' own failures (io.hpp), so that it is never one of them.
constexpr int HandoutNoFont = -100;

// The bytes cairo hands over, gathered into large writes.
struct HandoutOutput {
    OutputFile file;  // fd -1 when none is open
    std::vector<unsigned char> pending;
    int error_number = 0;  // the first write that failed
};

struct Handout {
    double page_width = 0, page_height = 0;  // points (1/72 inch)
    int font_width = 8;                      // 8 or 9 pixels a character column
    HandoutOutput output;
    _cairo_surface* surface = nullptr;  // the PDF being drawn; null when none
    _cairo* cr = nullptr;
    _cairo_font_face* font = nullptr;        // the monospaced face of every text
    std::unique_ptr<ScreenPicture> picture;  // the picture being drawn
    int documents = 0;                       // drawn so far
    int pages = 0;                           // PDF pages so far
    int error_number = 0;                    // the first failure; every later call gives it back
};

// Finds the font and starts the PDF at `path` (its directory must exist):
// 0, a failure of the file utilities, or HandoutNoFont. The PDF is dated
// creation_seconds after 1970 (UTC), or now when it is negative.
int handout_open(Handout& handout, const std::string& path, double page_width, double page_height,
                 int font_width, std::int64_t creation_seconds = -1);
// Adds one document: its picture (cells as shown, in the blink mode), its
// name for the header, its text's entries as the loader holds them, then
// the speaker's notes (UTF-8 lines) under a heading when there are any.
int handout_add(Handout& handout, const std::uint8_t* cells, int blink_mode, const std::string& name,
                std::span<char* const> entries, std::string_view notes = {});
// Completes the PDF and commits the output (a file renamed into place).
int handout_finish(Handout& handout);
// Drops a handout being written (after a failure): nothing is left behind.
void handout_abandon(Handout& handout);

// The columns of the handout's text: a line's width on the screen.
constexpr std::size_t HandoutColumns = 80;

// The text's entries as lines of UTF-8, as the screen shows them
// (vga/shown_text): each byte as its glyph, a line the loader cut in pieces
// whole again, trailing blanks dropped, and the blank entries at the end
// left out; a line longer than HandoutColumns wrapped at its last blank
// within them, or at HandoutColumns where there is none.
std::vector<std::string> handout_text_lines(std::span<char* const> entries);
// The notes as the lines after the text: a blank line, "Notes:", then each
// line of the notes cut into pieces of at most 80 characters.
void append_handout_notes(std::vector<std::string>& lines, std::string_view notes);

// "Why" for a failure code of the routines above.
std::string handout_failure_reason(int error_number);
