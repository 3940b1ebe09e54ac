// The live authoring seam: what run control asks of live authoring (a deck
// shown as it is, converted in memory with nothing written beside it; the
// show's files watched so that every save is on the screen, or in the
// export, at once). src/run/live/ implements it; the browser player links
// src/run/live/no_live.cpp, which has neither.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/art_piece.hpp"
#include "files/art_piece_file.hpp"

struct LiveShow {
    const char* deck;       // --deck's file, or nullptr
    bool art;               // --art: the patterns name art files and packs
    int baud;               // --baud: art drawn as it arrives at this many bits a second; 0: at once
    bool watch;             // --watch
    bool on_screen;         // watched while shown: saves are followed, unreadable documents kept
    const char** patterns;  // the command line's patterns, when there is no deck
    int pattern_count;
    std::uint16_t seed;  // the transitions' seed, the same for every export written again
};
// Written by: the command line (korvex_main) and start_watching.
extern LiveShow live_show;

// Every record of live authoring as at start-up: nothing held, nothing watched.
void reset_live();

// The DocumentList made afresh from the deck or the patterns; false, with
// the reason, when it cannot be (a deck that does not convert, no match).
// A deck's documents are held in memory as DECK/NNNAME.DEB and .DET.
bool collect_show(std::string& failure);

// collect_show at start-up: false when the deck does not convert, with
// korvex-convert's message (the file, the line, the reason) on standard
// error; its warnings go there too. No match is not a failure here.
bool collect_show_at_start();

// The files besides the documents' own that the show is read from: the
// deck and the art it names (as last converted); none for patterns.
std::vector<std::string> show_source_files();

// Watches the files the show is made of (the deck and its art, or the
// names the patterns match), for a show on the screen or for an export
// written again; false, with a message, when the system cannot.
bool start_watching(bool on_screen);

// In a show on the screen, a document that cannot be read: a blank picture
// with no text, and the notice saying why, until a save makes it readable.
void show_unreadable_document();

enum class ShowChange {
    same_document,   // the one shown, read again or kept as last read with a notice
    other_document,  // it has gone: current_document is the one before the next to show
};
// After a save: the list of documents and the one shown read again, the
// last good version kept, with a notice, for what cannot be read.
ShowChange follow_show_change();

// --art: the pieces every art file and pack the patterns match, read in
// memory with korvex-convert's code (src/run/live/art_show.cpp); messages
// (pieces that do not convert, pack members left out) on standard error.
// The loop shows them one after another as the document loop shows
// documents, each in the art viewer; gives its exit code (no piece: the
// no-file ending).
// The loop starts at piece first_piece (1-based; the page's link), with the
// transition F6 would bring it with; at the first when it is outside the show.
void collect_art_at_start();
int run_art_loop(int first_piece = 1);
// The pieces collect_art_at_start read, in the show's order (the page
// writes them in).
const std::vector<ArtPiece>& collected_art();
// With --baud, the source the k-th of them arrives from, as the page
// carries it; of kind none for a piece shown whole (XBin, or no --baud).
ArtPieceSource collected_art_source(std::size_t k);

// What an export writes: the page (--html) or the show's own sinks.
enum class LiveExport { page, show };
// After the first export (its exit code given), the export written again
// after every save until a signal (Ctrl-C) ends the program, one line on
// standard error for each; gives the exit code.
int keep_export_current(LiveExport what, int first_code);
