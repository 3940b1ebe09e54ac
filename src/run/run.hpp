// Run control: the document list, the document loop, the console set-up
// and the three endings.
#pragma once

#include <cstdint>
#include <string>

#include "dos/dos.hpp"

constexpr int DocumentSlots = 60;

// Written by: collect_documents (the list and its count) and the document
// loop (current_document, moved on or back by what ended the viewer).
extern char DocumentList[DocumentSlots][PathLimit];
extern std::int16_t document_count;
extern std::int16_t current_document;

// How a show starts besides its command line: the document it opens at
// (1-based; a number outside the show opens the first), and whether each
// picture goes onto the screen whole instead of step by step. The terminal
// and the exports start at the first document with every step; the page
// starts where its link points and as the reader's motion setting asks.
struct ShowStart {
    int first_document;
    bool pictures_at_once;
    bool follows_place = false;  // a page following a show: at followed_place, its picture at once
};
constexpr ShowStart DefaultShowStart = {1, false, false};

// The whole program on the linked device; gives its exit code.
int korvex_main(int argc, char** argv, ShowStart start = DefaultShowStart);

// The page of the show that the command line names, made to follow the
// event stream at `stream` (korvex-audience serves it); gives the exit code,
// the page left empty for --help, --version or a line with no audience.
int korvex_page(int argc, char** argv, const char* stream, std::string& page);

// The documents one after another from the given one (1-based; the first
// when it is outside the list), to one of the three endings; gives its exit
// code. With follows_place the first comes at once and at followed_place.
int run_document_loop(int first_document, bool follows_place = false);
// The console as start-up sets it: text mode, no cursor, the screen memory, no wrap.
void set_up_console();

void build_path(char* destination, const char* source, const char* extension);
bool prompt_for_pattern(char* buffer);  // false when input ends first
void select_video_buffer();             // VideoBuffer becomes the screen memory
void restore_console();
void collect_documents(const char* pattern);
// The pattern of every file in a directory: DIR/* (PathLimit bytes).
void directory_pattern(const char* directory, char* pattern);

// Whether every output the command line asks for (--html, --record, an
// export, each of --png's pictures) spares the files the show is read
// from; false, with the message naming both, when one is among them.
bool outputs_spare_inputs(std::string& failure);
// True when `path` is one of the files the command line's outputs write
// (by its name or its device and inode): a watched show never follows it,
// since each export written again would be a change of its own.
bool is_show_output(const std::string& path);

// The three endings; each gives the exit code. A document that cannot be
// loaded ends the run normally, an export's with ExitExportStopped.
int end_no_file();
int end_by_escape();
int end_normally();
int end_at_unreadable_document();
