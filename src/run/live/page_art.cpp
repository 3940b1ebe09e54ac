// --art in the browser player: the pieces korvex --html converted and wrote
// into the page, read back from the in-memory files the command line names,
// one piece a file; the art loop (art_loop.cpp) shows them as the terminal
// does. Nothing is converted here and nothing is watched, and every piece
// is there whole: it does not arrive.
#include <cstdio>

#include "files/art_piece_file.hpp"
#include "host/host.hpp"
#include "io/io.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"

LiveState live_state;

// The page holds no piece larger than this (korvex --html writes at most 64 MiB).
constexpr std::size_t PieceFileLimit = 64u << 20;

void read_art_pieces(std::vector<ArtPiece>& pieces, std::vector<ArtSource>& sources,
                     std::vector<std::string>& messages) {
    pieces.clear();
    sources.clear();
    for (int k = 0; k < live_show.pattern_count; ++k) {
        const char* path = live_show.patterns[k];
        std::string bytes;
        ArtPiece piece;
        const int failure = read_whole_file(path, PieceFileLimit, bytes);
        if (failure != 0)
            messages.push_back(quoted_name(path) + ": " + io_failure_text(failure));
        else if (!read_art_piece_bytes(bytes, piece))
            messages.push_back(quoted_name(path) + ": not a piece of art as korvex --html writes one");
        else {
            pieces.push_back(std::move(piece));
            sources.push_back(ArtSource{});
        }
    }
}

void collect_art_at_start() {
    std::vector<std::string> messages;
    read_art_pieces(live_state.art_pieces, live_state.art_sources, messages);
    for (const std::string& message : messages) std::fprintf(stderr, "korvex: %s\n", message.c_str());
}

const std::vector<ArtPiece>& collected_art() { return live_state.art_pieces; }

void watch_show_files() {}

std::size_t arriving_bytes(const ArtSource&) { return 0; }

ArtPiece piece_so_far(const ArtSource&, std::size_t) { return ArtPiece{}; }
