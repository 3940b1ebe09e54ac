// Stand-in until the text window lands.
#include "viewer/viewer.hpp"

void draw_text_line(int column, int row, char* text) {
    (void)column;
    (void)row;
    (void)text;
}

void draw_window(std::int16_t top_line) { (void)top_line; }
