// What the live authoring files share among themselves: the art files the
// deck has named, what each of the deck's documents is (so that a document
// is found again after a save has moved it), and the watch told its names.
#pragma once

#include <string>
#include <vector>

#include "files/art_piece.hpp"

struct LiveState {
    std::vector<std::string> deck_files;  // every art file the deck has named, as opened
    std::vector<std::string> deck_arts;   // the art of each slot of the DocumentList, as the deck names it
    std::vector<ArtPiece> art_pieces;     // --art: the pieces, in the show's order
};
// Written by: collect_show.
extern LiveState live_state;

// What the document in a slot of the DocumentList is, whatever its place:
// its path, or with a deck the art it is made from.
std::string document_identity(int slot);

// --art: the pieces read afresh from the patterns into `pieces`; the
// messages (pieces that do not convert, members left out) in `messages`,
// each "NAME: reason".
void read_art_pieces(std::vector<ArtPiece>& pieces, std::vector<std::string>& messages);

// Tells the host which names matter, each time the show's list has been
// read: the deck may name other art now, a directory may have been made again.
void watch_show_files();
