// The host seam: the services KORVEX asks of the system it runs on, found
// by name at link time as the devices are. src/host/posix/ implements them
// on POSIX; another host (a browser) links files of its own instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "dos/dos.hpp"

// --- Documents found and opened --------------------------------------------

// The record of a directory search. The found name (8.3, no directory) is
// in `name`; the rest is the search's own state.
struct SearchRecord {
    char name[256];
    int search_id;  // which search this record continues; private to the search
};
constexpr int SearchMask = 0x23;  // read-only, hidden, archive

int find_first(const char* pattern, SearchRecord* record, int attribute_mask);
int find_next(SearchRecord* record);

// Opens a document file for reading, as a DOS file system would: the name
// as given, or else one that differs from it only in case. Only regular
// files are opened. nullptr, with a diagnostic noted, when it cannot be.
std::FILE* open_document_file(const char* name);

// --- The shell, the printer, the standard streams ---------------------------

// Whether the host has a command shell at all (a browser has none: F2 then
// has no function there).
bool host_has_shell();
// Whether the host names an interpreter to run (on POSIX: COMSPEC, else
// SHELL), so that the terminal is handed over only when one may run.
bool shell_named();
// Runs the interpreter on the terminal that the caller has handed over.
int run_shell(const char* command);  // 0 when it ran, -1 when it could not
void printer_put(std::uint8_t byte);
void printer_end_job();  // ends the listing that printer_put is writing

// Standard output: written in order, at once. Standard input: one word.
void standard_output(const char* text);
// Reads one white-space-delimited word into a PathLimit buffer (a longer
// word is cut); false when input ends before a word.
bool standard_input_word(char* buffer);

// --- What the reader sees, for a host that shows it besides the screen ----

// The page keeps its link and its text for screen readers in step with the
// show through these; on a terminal the screen alone shows it, and they do
// nothing. The document (1-based in the DocumentList) whose picture is now
// being put on the screen:
void host_document_shown(int number);
// Whether the host takes the text window's lines (the page does), so that
// the viewer makes them only for a host that reads them out.
bool host_takes_window_text();
// The text window as just drawn: the page it is on, the number of its last
// page, and its visible lines as UTF-8, one a line.
void host_window_shown(int page, int last_page, const char* visible_lines);

// --- Diagnostics -----------------------------------------------------------

// A host diagnostic: one line kept until report_diagnostic writes it to
// standard error as "korvex: ...", after the terminal has been restored
// (the last one noted).
void note_diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report_diagnostic();
// Why a listing could not be printed, kept for one line of its own at the
// end of the run (the first failure of the run).
void note_print_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Why the recording could not be made, or stopped, kept for one line of its
// own at the end of the run (the first failure: the recording stops there).
void note_record_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A file name as every diagnostic shows it: as it is when it is printable
// UTF-8 text, else in the shell's $'...' form with its control bytes and
// stray bytes escaped ($'a\033]0;x\a\377'). errno is kept.
std::string quoted_name(const char* name);

// Puts the host's records (searches, the diagnostic) back as at start-up.
void reset_host();

// A standard stream that the caller closed is opened on /dev/null, so that
// no file the program opens later takes its number and receives the
// program's messages. False when that fails.
bool reopen_closed_standard_streams();

// Replaces the process with one of the package's helper programs (found
// beside this program, else in the helper directory), passing argv on. Gives
// an exit code, with a message saying how to get the helper, when it
// cannot; `option` names what asked for it.
int run_helper_program(const char* program, const char* option, char** argv);
