// The host seam: the services KORVEX asks of the system it runs on, found
// by name at link time as the devices are. src/host/posix/ implements them
// on POSIX; another host (a browser) links files of its own instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/dos.hpp"
#include "io/io.hpp"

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
// Whether the path names a directory.
bool is_directory(const char* path);

// Opens a document file for reading, as a DOS file system would: a
// document held in memory under that name, else the name as given, or else
// one that differs from it only in case. Only regular files are opened.
// nullptr, with a diagnostic noted, when it cannot be.
std::FILE* open_document_file(const char* name);
// The same for a file a document may go without (its speaker's notes):
// nullptr and nothing noted when it cannot be opened.
std::FILE* open_optional_document_file(const char* name);

// The file a document's name opens, found as open_document_file finds it
// (io.hpp's path_identity); false when there is none, or when it is held in memory.
bool document_file_identity(const char* name, FileIdentity& identity);

// A document's file held in memory under a name of its own (a deck that
// korvex converts itself), which open_document_file opens as it opens files.
struct MemoryDocument {
    std::string name;
    std::string bytes;
};
// Replaces every document held in memory.
void hold_memory_documents(std::vector<MemoryDocument> documents);
// The bytes held under exactly this name, or nullptr.
const std::string* memory_document(const char* name);

// --- Watching the show's files ---------------------------------------------

// Starts watching; false (errno set) when the system cannot. With
// hold_signals (an export written again after each change), Ctrl-C, SIGTERM
// and a hang-up are held from then on and only end watch_wait, so that no
// file is left half-written.
bool watch_start(bool hold_signals);
// Watches the files of a directory whose names match a DOS pattern: a file
// written, renamed in or out, made, removed or touched there is a change.
// 0, or the errno value when the system will not watch the directory (or
// the one above it that exists): ENOSPC when the user's limit of watches
// is reached.
int watch_files(const char* directory, const char* name_pattern);
// Forgets which names matter, before they are all given again.
void watch_forget();
void watch_stop();
// The descriptor that becomes readable when something happens in a watched
// directory; -1 when nothing is watched.
int watch_fd();
// Takes what the descriptor holds at now_ns (a monotonic clock): a change
// among it settles a short while later, unless more changes come first.
void watch_read(std::int64_t now_ns);
// When the changes seen settle; INT64_MAX when none is waiting.
std::int64_t watch_settled_ns();
// True once for the changes seen, when they have settled by now_ns.
bool watch_take_change(std::int64_t now_ns);
// Sleeps until a change has settled: true; or false when a signal that
// ends the program came (its number in signal_number, 0 for a failure).
bool watch_wait(int* signal_number);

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
// page, and the lines that came into it as UTF-8, whole, one a line (all it
// shows on a new document, only the new ones after a scroll, "" when it
// shows what it showed).
void host_window_shown(int page, int last_page, const char* new_lines);

// --- Diagnostics -----------------------------------------------------------

// A host diagnostic: one line kept until report_diagnostic writes it to
// standard error as "korvex: ...", after the terminal has been restored
// (the last one noted).
void note_diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report_diagnostic();
// The diagnostic noted last, taken back so that it is not reported (a save
// that cannot be read is told on the screen instead); empty when none is.
std::string take_diagnostic();
// Why a listing could not be printed, kept for one line of its own at the
// end of the run (the first failure of the run).
void note_print_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Why the recording could not be made, or stopped, kept for one line of its
// own at the end of the run (the first failure: the recording stops there).
void note_record_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A limit the run reached (screen images left out of the list, a text cut
// at the line table's size): one line said on standard error by
// report_diagnostic, once in the run however often it is met. A note under
// a key not said yet replaces the earlier one (a count that grew).
void note_limit(const char* key, const char* format, ...) __attribute__((format(printf, 2, 3)));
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
// The descriptor on which a helper started beside the program finds its socket.
constexpr int HelperSocketFd = 3;
// Starts a helper program beside this one with argv, with pass_fd as its
// descriptor HelperSocketFd. Gives its process id, or -1 with a message told.
int spawn_helper_program(const char* program, const char* option, char** argv, int pass_fd);
