// What the live authoring files share among themselves: the art files the
// deck has named, what each of the deck's documents is (so that a document
// is found again after a save has moved it), and the watch told its names.
#pragma once

#include <string>
#include <vector>

#include "files/art_piece.hpp"

// korvex-convert's (convert/convert.hpp), named here only.
enum class FileKind;
enum class ArtEncoding;
enum class AnsiRules;

// With --baud, what a piece is drawn from as its bytes arrive: the bytes
// before its SAUCE record and how they are read.
struct ArtSource {
    std::string content;
    FileKind kind;  // ANSI or BIN; XBin arrives whole
    int width;
    ArtEncoding encoding;
    AnsiRules rules;
};
// The bytes that arrive (none for XBin, which is shown whole), and the
// piece as far as `bytes` of them have arrived.
std::size_t arriving_bytes(const ArtSource& source);
ArtPiece piece_so_far(const ArtSource& source, std::size_t bytes);

struct LiveState {
    std::vector<std::string> deck_files;     // every art file the deck has named, as opened
    std::vector<std::string> deck_arts;      // the art of each slot of the DocumentList, as the deck names it
    std::vector<std::string> art_paths;      // the art files the last conversion read, as opened
    std::vector<ArtPiece> art_pieces;        // --art: the pieces, in the show's order
    std::vector<ArtSource> art_sources;      // --baud: each piece's bytes, beside art_pieces
    std::vector<std::string> art_files;      // --art: the art files and packs the pieces were read from
    std::vector<std::string> told_warnings;  // the deck's warnings told, each with its file as it was then
    std::string watch_failure;               // why a directory of the show is not watched; empty when all are
    std::string watch_failure_directory, watch_failure_reason;  // its two parts, for the notice
    std::string watch_failure_told;                             // the one an export written again last said
};
// Written by: collect_show.
extern LiveState live_state;

// What the document in a slot of the DocumentList is, whatever its place:
// its path, or with a deck the art it is made from.
std::string document_identity(int slot);

// --art: the pieces read afresh from the patterns into `pieces`; the
// messages (pieces that do not convert, members left out) in `messages`,
// each "NAME: reason".
// With --baud, each piece's source in `sources`, beside it.
void read_art_pieces(std::vector<ArtPiece>& pieces, std::vector<ArtSource>& sources,
                     std::vector<std::string>& messages);

// Tells the host which names matter, each time the show's list has been
// read: the deck may name other art now, a directory may have been made
// again. A directory the system will not watch leaves its reason in
// live_state.watch_failure.
void watch_show_files();
// At start-up: true when every directory is watched; else the reason on
// standard error, the watch stopped, false (the program ends before the show).
bool watching_all_at_start();
