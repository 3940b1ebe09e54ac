// The two files of a document in memory: the screen image, and the text
// document's window layout, auto-scroll interval and line table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/screen.hpp"

// 2000 Cells, 80 columns by 25 rows, row-major: the layout of the screen.
using ScreenImage = std::array<std::uint8_t, ScreenBytes>;

// Written by: load_screen_image. The current document's picture.
extern ScreenImage screen_image;

// 1 when all 4000 bytes after the 7-byte header were read, else 0.
int load_screen_image(const char* name, ScreenImage& image);

struct WindowLayout {
    std::int16_t window_rows;        // text rows in the window
    std::int16_t window_width;       // columns; entries are padded to it, or to 80 if wider
    std::int16_t window_top;         // 1-based screen row of the first text row
    std::int16_t window_left;        // 1-based screen column of the first column
    std::int16_t text_attribute;     // low 8 bits: the window text's attribute
    std::int16_t bright_background;  // non-zero: bit 7 selects bright backgrounds
    std::int16_t reserved;
};

constexpr int LineTableSlots = 4000;

// Written by: load_text_document (all four); text_attribute and
// scroll_interval also by the viewer's keys.
extern WindowLayout window_layout;
extern std::int16_t scroll_interval;  // clock ticks between auto-scroll steps
extern char* LineTable[LineTableSlots];
extern std::int16_t line_count;

// 1 when the header was read and the table filled, else 0.
int load_text_document(const char* name);
void release_line_table();

// The speaker's notes of the current document: the file NAME.DEN beside
// the screen image, UTF-8 lines (carriage returns dropped), at most
// SpeakerNotesLimit bytes (whole lines); empty when there is none. Only the
// speaker sees them: the presenter's screen and the handout of --pdf --notes.
constexpr std::size_t SpeakerNotesLimit = 32 * 1024;
// Written by: load_speaker_notes.
extern std::string speaker_notes;
void load_speaker_notes(const char* name);
