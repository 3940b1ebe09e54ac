// The PC that KORVEX runs on: text console, keyboard, clock and DOS services,
// each under the name the rest of the program calls it by. The screen memory
// is a 4000-byte array that the device (terminal or scripted) shows; nothing
// above this layer knows which device it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// 16 bits: BIOS scan code in the high byte, character code in the low byte.
using KeyCode = std::uint16_t;

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2;  // 4000

// The emulated text-mode screen memory, with guard bytes on both sides so
// that tests can prove nothing writes outside the 4000 bytes.
struct ScreenMemory {
    std::uint8_t guard_before[64];
    std::uint8_t cells[ScreenBytes];
    std::uint8_t guard_after[64];
};
// Written by: everything that draws; shown by the device.
extern ScreenMemory screen_memory;

// --- (a) PC BIOS and text console ---------------------------------------

KeyCode read_key();          // waits for a keystroke and removes it
KeyCode peek_key();          // 0 when none waits, FFFFh for a waiting 0000h
std::uint32_t read_ticks();  // BIOS ticks since midnight, ~18.2 a second
void wait_ms(std::uint16_t milliseconds);

// Rectangles are 1-based and inclusive; outside 1 <= left <= right <= 80,
// 1 <= top <= bottom <= 25 nothing is copied.
void save_region(int left, int top, int right, int bottom, std::uint8_t* buffer);
void restore_region(int left, int top, int right, int bottom, const std::uint8_t* buffer);
void copy_bytes(std::uint8_t* destination, const std::uint8_t* source, std::size_t count);

void set_blink_mode(int blink);  // 1: bit 7 blinks, 0: bright backgrounds
void set_text_mode(int mode);    // 3, or -1 for the mode the previous call left
int query_video_mode();
void set_cursor_shape(int shape);  // 0 hidden, 2 normal underline
void set_background(int colour);   // bits 4-6 of the console attribute
void set_text_attr(int attribute);
void clear_screen();
void console_print(const char* text);  // the text is printed as it stands
void set_line_wrap(int increment);     // 1 next row, 0 same row

// --- (b) DOS -------------------------------------------------------------

// The record of a directory search. The found name (8.3, no directory) is
// in `name`; the rest is the search's own state.
struct SearchRecord {
    char name[256];
    int search_id;  // which search this record continues; private to the search
};
constexpr int SearchMask = 0x23;  // read-only, hidden, archive

int find_first(const char* pattern, SearchRecord* record, int attribute_mask);
int find_next(SearchRecord* record);
// Whether a file name matches a DOS pattern, letters compared without case.
bool dos_name_matches(const char* pattern, const char* name);

// Every path lives in a buffer of PathLimit bytes: host paths are not held
// to DOS's 79 characters, and nothing longer can be opened anyway.
constexpr std::size_t PathLimit = 4096;

// Splits a path, after leading blanks, into drive ("X:" or empty), directory
// (with its closing separator, `/` or `\`), name and extension (with its
// dot). Each buffer has PathLimit bytes; a missing part is empty.
void split_path(const char* path, char* drive, char* directory, char* name, char* extension);

int run_shell(const char* command);  // 0 when it ran, -1 when it could not
void printer_put(std::uint8_t byte);
void printer_end_job();  // ends the listing that printer_put is writing

void seed_random(std::uint16_t seed);
int random15();  // 0 to 32767

// Standard output: written in order, at once. Standard input: one word.
void standard_output(const char* text);
// Reads one white-space-delimited word into a PathLimit buffer (a longer
// word is cut); false when input ends before a word.
bool standard_input_word(char* buffer);

// A host diagnostic: one line kept until report_diagnostic writes it to
// standard error as "korvex: ...", after the terminal has been restored
// (the last one noted).
void note_diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report_diagnostic();
// Why a listing could not be printed, kept for one line of its own at the
// end of the run (the first failure of the run).
void note_print_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A file name as every diagnostic shows it: as it is when it is printable
// UTF-8 text, else in the shell's $'...' form with its control bytes and
// stray bytes escaped ($'a\033]0;x\a\377'). errno is kept.
std::string quoted_name(const char* name);

// Opens a document file for reading, as a DOS file system would: the name
// as given, or else one that differs from it only in case. Only regular
// files are opened. nullptr, with a diagnostic noted, when it cannot be.
std::FILE* open_document_file(const char* name);

// The host path for a program path: `\` becomes `/`, a drive is dropped.
void host_path(const char* path, char* host);

// --- State of the emulated console, read by the devices --------------------

struct ConsoleState {
    int attribute;          // the console attribute
    int startup_attribute;  // the attribute under the cursor at start-up, less bit 7
    int cursor_column;      // 1-based
    int cursor_row;         // 1-based
    int line_wrap;          // 1 or 0
    bool cursor_visible;
    int blink_mode;  // 1 bit 7 blinks, 0 bright backgrounds
    int video_mode;  // 3 while the program's screen is up
};
// Written by the console routines above.
extern ConsoleState console;

// Puts every platform record back as it is when the program starts.
void reset_platform();

// --- Host settings from the command line, read by the devices -------------

enum class ColourMode { automatic, truecolor, xterm256, ansi16 };

struct HostOptions {
    ColourMode colours;
    const char* record_file;  // asciicast recording, or nullptr
};
// Written by: the command line, before anything is shown.
extern HostOptions host_options;
