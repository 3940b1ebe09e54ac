// A piece of art as bytes, the way the page carries it: korvex --html
// writes each converted piece into the page so that the browser player,
// which has no converter, reads it back as it was. A magic line, then in
// little-endian 32-bit numbers the width, the rows, the bright-background
// flag, the name and each SAUCE line (length, bytes), then the cells.
#pragma once

#include <string>
#include <string_view>

#include "files/art_piece.hpp"

// The piece's bytes.
std::string art_piece_bytes(const ArtPiece& piece);

// The piece the bytes hold; false when they are not a whole, sound piece
// (wrong magic, a length running past the end, cells not width x rows).
bool read_art_piece_bytes(std::string_view bytes, ArtPiece& piece);
