// --art in the browser player: the pieces korvex --html converted and wrote
// into the page, read back from the in-memory files the command line names,
// one piece a file; the art loop (art_loop.cpp) shows them as the terminal
// does. Nothing is converted here and nothing is watched; with --baud a
// piece whose file carries its source arrives from it as in the terminal.
#include <cstdio>

#include "convert/convert.hpp"
#include "files/art_piece_file.hpp"
#include "host/host.hpp"
#include "io/io.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"

LiveState live_state;

// The page holds no piece larger than this (korvex --html writes at most 64 MiB).
constexpr std::size_t PieceFileLimit = 64u << 20;

// The source as the art loop draws it; content empty (nothing arrives)
// for a piece without one.
static ArtSource art_source(ArtPieceSource&& source) {
    if (source.kind == ArtSourceKind::none)
        return ArtSource{.content = {},
                         .kind = FileKind::xbin,
                         .width = 80,
                         .encoding = ArtEncoding::cp437,
                         .rules = AnsiRules::from_encoding};
    return ArtSource{.content = std::move(source.content),
                     .kind = source.kind == ArtSourceKind::bin ? FileKind::bin : FileKind::ansi,
                     .width = static_cast<int>(source.width),
                     .encoding = static_cast<ArtEncoding>(source.encoding),
                     .rules = static_cast<AnsiRules>(source.rules)};
}

void read_art_pieces(std::vector<ArtPiece>& pieces, std::vector<ArtSource>& sources,
                     std::vector<std::string>& messages) {
    pieces.clear();
    sources.clear();
    for (int k = 0; k < live_show.pattern_count; ++k) {
        const char* path = live_show.patterns[k];
        std::string bytes;
        ArtPiece piece;
        ArtPieceSource source;
        const int failure = read_whole_file(path, PieceFileLimit, bytes);
        if (failure != 0)
            messages.push_back(quoted_name(path) + ": " + io_failure_text(failure));
        else if (!read_art_piece_bytes(bytes, piece, source))
            messages.push_back(quoted_name(path) + ": not a piece of art as korvex --html writes one");
        else {
            pieces.push_back(std::move(piece));
            sources.push_back(art_source(std::move(source)));
        }
    }
}

void collect_art_at_start() {
    std::vector<std::string> messages;
    read_art_pieces(live_state.art_pieces, live_state.art_sources, messages);
    for (const std::string& message : messages) std::fprintf(stderr, "korvex: %s\n", message.c_str());
}

const std::vector<ArtPiece>& collected_art() { return live_state.art_pieces; }

ArtPieceSource collected_art_source(std::size_t) { return {}; }

void watch_show_files() {}
