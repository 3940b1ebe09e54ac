// The pixel painters' layout and tiles: the picture scaled by the largest
// whole number that fits the terminal's pixels, centred; a tile sent again
// only when one of its cells looks different.
#include "devices/terminal/pixel_screen.hpp"

#include "pc/cell_look.hpp"
#include "vga/vga_font.hpp"

// Works out where the scaled picture lies on the terminal and which of its tiles need sending, and
// turns their cells into pixels. A painter takes the layout first and goes on only if its scale is
// above 0, because the tile positions and cursor moves are computed from it. It then asks
// tile_changed for each tile, draws the changed ones with tile_pixels, and puts its output between
// begin_pixel_frame and end_pixel_frame.
PixelLayout pixel_layout(const PaintTarget& target, int largest_width, int largest_height) {
    PixelLayout layout{0, target.font_width == 9 ? 9 : 8, 0, 0, 0, 0};
    if (target.pixel_width <= 0 || target.pixel_height <= 0 || target.columns <= 0 || target.rows <= 0)
        return layout;
    layout.cell_width = target.pixel_width / target.columns;
    layout.cell_height = target.pixel_height / target.rows;
    // The area whole cells cover: a text area's pixels may hold a part cell of padding.
    const int width = layout.cell_width * target.columns;
    const int height = layout.cell_height * target.rows;
    const int picture_width = ScreenColumns * layout.glyph_width;
    const int picture_height = ScreenRows * TileHeight;
    const int across = width / picture_width, down = height / picture_height;
    layout.scale = across < down ? across : down;
    // A limit of 0 or less means none; a limit smaller than the picture brings the scale to 0.
    if (largest_width > 0 && largest_width / picture_width < layout.scale)
        layout.scale = largest_width / picture_width;
    if (largest_height > 0 && largest_height / picture_height < layout.scale)
        layout.scale = largest_height / picture_height;
    // A scale above 0 thus also promises cell sizes of at least 1, by which move_to_pixel divides.
    if (layout.scale < 1 || layout.cell_width < 1 || layout.cell_height < 1) {
        layout.scale = 0;
        return layout;
    }
    // Continuing the example at scale 2: (1360 - 1280) / 2 leaves 40 pixels on the left.
    layout.left = (width - picture_width * layout.scale) / 2;
    layout.top = (height - picture_height * layout.scale) / 2;
    return layout;
}

// Two looks the same on the screen: blanks show only their background.
static bool same_look(const CellLook& a, const CellLook& b) {
    // Two different blank glyphs count as equal as long as both colours match.
    return a.background == b.background && a.foreground == b.foreground &&
           (a.glyph == b.glyph || (is_blank(a.glyph) && is_blank(b.glyph)));
}

bool tile_changed(const ScreenFrame* last, const ScreenFrame& next, int tile) {
    if (last == nullptr) return true;
    // A tile is one text row high, so its cells follow one another in the frame from this one.
    const int first = (tile / TilesPerRow) * ScreenColumns + (tile % TilesPerRow) * TileCells;
    for (int cell = first; cell < first + TileCells; ++cell)
        if (!same_look(frame_cell_look(*last, cell), frame_cell_look(next, cell))) return true;
    return false;
}

// Writes one palette index a pixel, unscaled, row after row without padding. The caller's buffer
// must hold rows * TileHeight * columns * glyph_width bytes, and the block must lie within the
// screen, as nothing is clipped here.
void cell_pixels(const ScreenFrame& frame, int row, int column, int rows, int columns, int glyph_width,
                 std::uint8_t* pixels) {
    const int width = columns * glyph_width;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const CellLook look = frame_cell_look(frame, (row + r) * ScreenColumns + column + c);
            for (int y = 0; y < TileHeight; ++y) {
                std::uint8_t* out = pixels + (r * TileHeight + y) * width + c * glyph_width;
                for (int x = 0; x < glyph_width; ++x)
                    out[x] = vga_font_pixel(look.glyph, y, x) ? look.foreground : look.background;
            }
        }
    }
}

void tile_pixels(const ScreenFrame& frame, int tile, int glyph_width, std::uint8_t* pixels) {
    cell_pixels(frame, tile / TilesPerRow, (tile % TilesPerRow) * TileCells, 1, TileCells, glyph_width,
                pixels);
}

int tile_left(const PixelLayout& layout, int tile) {
    return layout.left + (tile % TilesPerRow) * TileCells * layout.glyph_width * layout.scale;
}

int tile_top(const PixelLayout& layout, int tile) {
    return layout.top + (tile / TilesPerRow) * TileHeight * layout.scale;
}

// Mode 2026 has a terminal that knows it hold back its display until end_pixel_frame, so each
// begin needs its end. Attributes are reset before the erase, which may otherwise fill the screen
// with the current background.
void begin_pixel_frame(bool whole, std::string& out) {
    out += "\x1b[?2026h";
    if (whole) out += "\x1b[0m\x1b[2J";
}

void end_pixel_frame(std::string& out) { out += "\x1b[?2026l"; }

// Cursor positions count from 1 and name whole cells: x = 44 with 8-pixel cells gives column 6,
// and the 4 pixels left over are for the caller to add.
void move_to_pixel(const PixelLayout& layout, int x, int y, std::string& out) {
    out += "\x1b[";
    out += std::to_string(y / layout.cell_height + 1);
    out += ';';
    out += std::to_string(x / layout.cell_width + 1);
    out += 'H';
}
