// A piece of art as the art show holds it in memory: its cells at any size,
// whether it wants bright backgrounds, and its SAUCE record as the lines its
// box shows. Filled by the art show's reader (src/run/art/) with
// korvex-convert's code; drawn by the art viewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArtPiece {
    std::string name;                 // the file, or PACK/MEMBER for a pack's
    int width = 80, rows = 0;         // in cells; rows may be 0 (nothing drawn)
    std::vector<std::uint8_t> cells;  // row by row, character then attribute
    bool bright_backgrounds = false;  // iCE colours: attribute bit 7 is a bright background
    std::vector<std::string> sauce;   // the SAUCE box's lines in code page 437; none without SAUCE
};
