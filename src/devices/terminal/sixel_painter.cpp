// The sixel painter: the VGA picture sent as sixel images, each frame one
// image of the rectangle of tiles that changed. A sixel image starts at a
// cell's corner, so it is drawn from the cell that holds its first pixel,
// the pixels before it left transparent; the colour registers are VGA's in
// sixel's whole percentages. A terminal keeps only so many images (xterm
// 16, dropping the topmost), so after a few the screen is cleared and sent
// whole. The picture stays above the last row and the cursor beside an
// image (mode 8452), so an image never scrolls the terminal; leaving clears
// the screen, which takes the images away.
#include <algorithm>
#include <vector>

#include "devices/terminal/painter.hpp"
#include "devices/terminal/pixel_screen.hpp"
#include "vga/vga_palette.hpp"

constexpr int SixelBand = 6;         // pixel rows one sixel character holds
constexpr int SixelImagesKept = 12;  // images sent before the screen is cleared and sent whole

static int images_since_clear;  // images the terminal holds since the last whole frame

// The picture is laid out above the last row: an image reaching into it
// (its height rounded up to whole bands) would scroll the terminal.
static PixelLayout sixel_layout(const PaintTarget& target) {
    PaintTarget above_last_row = target;
    if (target.rows > 1) {
        above_last_row.rows = target.rows - 1;
        above_last_row.pixel_height = target.pixel_height - target.pixel_height / target.rows;
    }
    return pixel_layout(above_last_row, target.sixel_width, target.sixel_height);
}

static bool sixel_fits(const PaintTarget& target) { return sixel_layout(target).scale > 0; }

// A colour level 0-255 as the nearest whole percentage.
static int percent(std::uint8_t level) { return (level * 100 + 127) / 255; }

// `count` sixels of one pattern, run-length coded where that is shorter.
static void append_run(char sixel, int count, std::string& out) {
    if (count > 3) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// The cells from (row, column), `rows` by `columns`, as one sixel image.
static void send_cells(const ScreenFrame& frame, const PixelLayout& layout, int row, int column, int rows,
                       int columns, std::string& out) {
    const int scale = layout.scale, cells_width = columns * layout.glyph_width;
    static std::vector<std::uint8_t> pixels;
    pixels.resize(static_cast<std::size_t>(cells_width * rows * TileHeight));
    cell_pixels(frame, row, column, rows, columns, layout.glyph_width, pixels.data());
    const int left = layout.left + column * layout.glyph_width * scale,
              top = layout.top + row * TileHeight * scale;
    // The image's corner is its cell's; the cells start this far into it.
    const int skip_x = left % layout.cell_width, skip_y = top % layout.cell_height;
    const int width = skip_x + cells_width * scale, height = skip_y + rows * TileHeight * scale;
    move_to_pixel(layout, left, top, out);
    // P2 = 1: pixels no colour sets keep what is there; a pixel is a pixel each way.
    out += "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
    bool used[16] = {};
    for (const std::uint8_t colour : pixels) used[colour] = true;
    for (int c = 0; c < 16; ++c) {
        if (!used[c]) continue;
        out += '#' + std::to_string(c) + ";2;" + std::to_string(percent(VgaPalette[c].red)) + ';' +
               std::to_string(percent(VgaPalette[c].green)) + ';' +
               std::to_string(percent(VgaPalette[c].blue));
    }
    // Each band of six pixel rows: every colour's bits gathered in one pass
    // over its pixels, then each colour used in it written from the first
    // drawn column, a blank run at its end left out.
    static std::vector<std::uint8_t> bits;
    bits.resize(static_cast<std::size_t>(16 * width));
    for (int band = 0; band < height; band += SixelBand) {
        std::fill(bits.begin(), bits.end(), 0);
        bool in_band[16] = {};
        for (int y = band; y < band + SixelBand && y < height; ++y) {
            if (y < skip_y) continue;
            const std::uint8_t* line = &pixels[static_cast<std::size_t>((y - skip_y) / scale * cells_width)];
            for (int x = 0; x < cells_width * scale; ++x) {
                const std::uint8_t colour = line[x / scale];
                bits[static_cast<std::size_t>(colour * width + skip_x + x)] |=
                    static_cast<std::uint8_t>(1 << (y - band));
                in_band[colour] = true;
            }
        }
        bool first_colour = true;
        for (int c = 0; c < 16; ++c) {
            if (!in_band[c]) continue;
            if (!first_colour) out += '$';
            first_colour = false;
            out += '#' + std::to_string(c);
            const std::uint8_t* colour_bits = &bits[static_cast<std::size_t>(c * width)];
            int end = width;
            while (end > 0 && colour_bits[end - 1] == 0) --end;
            for (int x = 0; x < end;) {
                int run = 1;
                while (x + run < end && colour_bits[x + run] == colour_bits[x]) ++run;
                append_run(static_cast<char>('?' + colour_bits[x]), run, out);
                x += run;
            }
        }
        if (band + SixelBand < height) out += '-';
    }
    out += "\x1b\\";
}

static void paint_sixel(const ScreenFrame* last, const ScreenFrame& next, const PaintTarget& target,
                        TerminalPen& pen, std::string& out) {
    const PixelLayout layout = sixel_layout(target);
    if (layout.scale == 0) return;
    // The rectangle of the tiles that changed, in cells.
    int top = ScreenRows, bottom = -1, left = ScreenColumns, right = -1;
    for (int tile = 0; tile < TileCount; ++tile) {
        if (!tile_changed(last, next, tile)) continue;
        const int row = tile / TilesPerRow, column = (tile % TilesPerRow) * TileCells;
        top = row < top ? row : top;
        bottom = row > bottom ? row : bottom;
        left = column < left ? column : left;
        right = column + TileCells > right ? column + TileCells : right;
    }
    if (bottom < 0) return;
    const bool whole = last == nullptr || images_since_clear >= SixelImagesKept;
    begin_pixel_frame(whole, out);
    if (whole) {
        top = 0, bottom = ScreenRows - 1, left = 0, right = ScreenColumns;
        images_since_clear = 0;
    }
    send_cells(next, layout, top, left, bottom - top + 1, right - left, out);
    ++images_since_clear;
    end_pixel_frame(out);
    pen = UnknownPen;
}

// Sixel scrolling on (images at the cursor), the cursor beside an image.
const Painter SixelPainter = {"sixel", sixel_fits, paint_sixel, "\x1b[?80l\x1b[?8452h",
                              "\x1b\\\x1b[2J\x1b[?8452l"};
