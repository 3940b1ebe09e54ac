// A terminal that draws images, for the pixel painters' tests: it takes the
// bytes a painter sends (cursor moves, clearing, kitty's graphics, sixel)
// and keeps the pixels it would show, each as a VGA colour index (-1 where
// nothing is drawn). Its decoders are its own: kitty's images inflated with
// zlib and placed by id, sixel drawn band by band with its colour registers
// taken back to the nearest VGA colour. What it cannot take is a fault.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct KittyImage {
    int width, height;
    std::vector<int> pixels;
    int row, column, x, y;  // placed at this cell (0-based) and pixel offset in it
};

struct PixelTerminal {
    int columns, rows, cell_width, cell_height;
    int cursor_row, cursor_column;  // 0-based
    std::vector<int> sixel_pixels;  // what sixel drew, cleared with the screen
    std::map<int, KittyImage> kitty_images;
    std::string kitty_data;  // a kitty image's chunks so far
    std::string kitty_keys;  // ... and the keys of its first chunk
    std::string pending;     // an unended sequence or string
    int sixel_images;        // sixel images drawn
    std::vector<std::string> faults;
};

PixelTerminal pixel_terminal(int columns, int rows, int cell_width, int cell_height);

// Takes what the program wrote.
void pixel_terminal_feed(PixelTerminal& terminal, std::string_view bytes);

// The pixels shown: sixel's, with kitty's images over them.
std::vector<int> pixel_terminal_screen(const PixelTerminal& terminal);
