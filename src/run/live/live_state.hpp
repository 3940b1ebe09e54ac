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
    std::vector<std::string> deck_files;  // every art file the deck has named, as opened
    std::vector<std::string> deck_arts;   // the art of each slot of the DocumentList, as the deck names it
    std::vector<ArtPiece> art_pieces;     // --art: the pieces, in the show's order
    std::vector<ArtSource> art_sources;   // --baud: each piece's bytes, beside art_pieces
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
// read: the deck may name other art now, a directory may have been made again.
void watch_show_files();
