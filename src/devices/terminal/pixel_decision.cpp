// --pixels decided: auto takes kitty's graphics where the terminal answered
// its query, sixel where DA1 says sixel and it gave its sixel geometry, and
// text everywhere else: in tmux and GNU screen (which pass no images on by
// default), on the Linux console and dumb terminals (which are not asked:
// they would print the question), and where the terminal's size in pixels
// is not known.
#include <cstring>

#include "devices/terminal/pixel_screen.hpp"
#include "devices/terminal/terminal_query.hpp"

bool draws_no_images(const char* term, const char* tmux) {
    if (tmux != nullptr && tmux[0] != '\0') return true;
    return std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0 ||
           std::strcmp(term, "linux") == 0 || std::strcmp(term, "dumb") == 0;
}

PixelMode decide_pixels(PixelMode requested, const PixelAnswers& answers, bool pixel_size_known) {
    if (requested != PixelMode::automatic) return requested;
    if (!pixel_size_known) return PixelMode::off;
    if (answers.kitty_graphics) return PixelMode::kitty;
    // A tile's sixel image, from the corner of the cell it starts in, must fit what the terminal can draw.
    if (answers.sixel && answers.sixel_width >= 2 * TileMaxWidth && answers.sixel_height >= 2 * TileHeight)
        return PixelMode::sixel;
    return PixelMode::off;
}
