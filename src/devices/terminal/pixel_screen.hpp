// What the pixel painters share: the VGA picture's whole-number scale on
// the terminal's pixels and where it lies there, centred; the tiles it is
// sent in (eight cells of a row each), which of them changed since the
// last frame, and a tile's pixels in VGA colour indices.
#pragma once

#include <cstdint>

#include "devices/terminal/painter.hpp"
#include "pc/frame.hpp"
#include "pc/screen.hpp"

struct PixelLayout {
    int scale;                    // terminal pixels a VGA pixel, each way; 0: the picture does not fit
    int glyph_width;              // the VGA cell's width: 8 or 9
    int cell_width, cell_height;  // the terminal's cell in pixels
    int left, top;                // the picture's top-left pixel on the terminal's text area
};

// The scale is also held to what the terminal says its largest image is (0: no limit).

PixelLayout pixel_layout(const PaintTarget& target, int largest_width = 0, int largest_height = 0);

constexpr int TileCells = 8;                            // cells of one row a tile
constexpr int TilesPerRow = ScreenColumns / TileCells;  // 10
constexpr int TileCount = TilesPerRow * ScreenRows;     // 250
constexpr int TileMaxWidth = TileCells * 9;             // VGA pixels
constexpr int TileHeight = 16;

// Whether the tile looks different in `next` than in `last` (nullptr: not known).
bool tile_changed(const ScreenFrame* last, const ScreenFrame& next, int tile);

// The VGA pixels of `rows` by `columns` cells from (row, column), 0-based,
// as colour indices 0-15, row after row: as --png draws those cells.
void cell_pixels(const ScreenFrame& frame, int row, int column, int rows, int columns, int glyph_width,
                 std::uint8_t* pixels);

// The tile's VGA pixels, TileCells * glyph_width by TileHeight.
void tile_pixels(const ScreenFrame& frame, int tile, int glyph_width, std::uint8_t* pixels);

// The terminal pixel (on its text area) of the tile's top-left corner.
int tile_left(const PixelLayout& layout, int tile);
int tile_top(const PixelLayout& layout, int tile);

// A frame's opening: synchronized output; a whole repaint (`last` not known)
// also clears the terminal.
void begin_pixel_frame(bool whole, std::string& out);
void end_pixel_frame(std::string& out);

// Moves the cursor to the terminal cell (0-based) holding a pixel.
void move_to_pixel(const PixelLayout& layout, int x, int y, std::string& out);
