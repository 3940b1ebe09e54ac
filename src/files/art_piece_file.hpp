// A piece of art as bytes, the way the page carries it: korvex --html
// writes each converted piece into the page so that the browser player,
// which has no converter, reads it back as it was. A magic line, then in
// little-endian 32-bit numbers the width, the rows, the bright-background
// flag, the name and each SAUCE line (length, bytes), then the cells.
// A piece that arrives as its bytes would (--baud) has its source after
// the cells: a second magic line, its kind, width, encoding and rules,
// then its bytes (length, bytes). A piece without one ends at its cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/art_piece.hpp"

// What a piece is drawn from as its bytes arrive: the bytes before its
// SAUCE record and how the converter reads them, in the file's own numbers.
enum class ArtSourceKind : std::uint32_t {
    none = 0,  // the piece has no source: it is shown whole
    ansi = 1,  // ANSI, read by the ANSI interpreter
    bin = 2,   // BIN, two bytes a cell
};
struct ArtPieceSource {
    ArtSourceKind kind = ArtSourceKind::none;
    std::uint32_t width = 0;     // the width the bytes are read at
    std::uint32_t encoding = 0;  // the converter's encoding: 0 detect, 1 code page 437, 2 UTF-8
    std::uint32_t rules = 0;     // the converter's ANSI rules: 0 from the encoding, 1 DOS, 2 terminal
    std::string content;         // the bytes before SAUCE
};

// The piece's bytes; with its source after the cells unless the source's
// kind is none.
std::string art_piece_bytes(const ArtPiece& piece, const ArtPieceSource& source = {});

// The piece the bytes hold, and its source (kind none when it has none);
// false when they are not a whole, sound piece (wrong magic, a length
// running past the end, cells not width x rows, a source cut short, of an
// unknown kind or followed by anything).
bool read_art_piece_bytes(std::string_view bytes, ArtPiece& piece, ArtPieceSource& source);
bool read_art_piece_bytes(std::string_view bytes, ArtPiece& piece);
