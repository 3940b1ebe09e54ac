// What the live authoring files share among themselves: the art files the
// deck has named, what each of the deck's documents is (so that a document
// is found again after a save has moved it), and the watch told its names.
#pragma once

#include <string>
#include <vector>

struct LiveState {
    std::vector<std::string> deck_files;     // every art file the deck has named, as opened
    std::vector<std::string> deck_arts;      // the art of each slot of the DocumentList, as the deck names it
    std::vector<std::string> art_paths;      // the art files the last conversion read, as opened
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

// Tells the host which names matter, each time the show's list has been
// read: the deck may name other art now, a directory may have been made
// again. A directory the system will not watch leaves its reason in
// live_state.watch_failure.
void watch_show_files();
// At start-up: true when every directory is watched; else the reason on
// standard error, the watch stopped, false (the program ends before the show).
bool watching_all_at_start();
