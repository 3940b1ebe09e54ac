// `korvex --html=FILE`: the show written as one page that plays it in a
// browser, from the player template that the emscripten build makes.
#pragma once

#include <cstdint>

struct HtmlShow {
    const char* file;  // the page to write, or nullptr for no page
    int font_width;    // 8 or 9
    bool seed_given;
    std::uint16_t seed;
};
// Written by: the command line.
extern HtmlShow html_show;

// Writes the page for the documents collected in the DocumentList; gives the
// exit code: 0, or 2 with a `korvex: ...` line on standard error.
int write_show_html();
