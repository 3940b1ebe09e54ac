// `korvex --html=FILE`: the show written as one page that plays it in a
// browser, from the player template that the emscripten build makes, with
// the show's words in the page itself for readers and search engines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct HtmlShow {
    const char* file;  // the page to write, or nullptr for no page
    int font_width;    // 8 or 9
    bool seed_given;
    std::uint16_t seed;
    const char* title;   // --title, or nullptr for the first document's
    const char* stream;  // the event stream the page follows (--stream, or the served page's), or nullptr
};
// Written by: the command line.
extern HtmlShow html_show;
constexpr HtmlShow DefaultHtmlShow = {nullptr, 8, false, 0, nullptr, nullptr};

// Writes the page for the documents collected in the DocumentList; gives the
// exit code: 0, or 2 with a `korvex: ...` line on standard error.
int write_show_html();
// The same page in memory (korvex-audience serves it); the same exit codes.
int make_show_html(std::string& page);

// The parts of the page made of the documents' words (show_text_html.cpp).
// Appends text with the characters that HTML gives a meaning escaped.
void append_html_escaped(std::string& out, std::string_view text);
// The loaded text document's lines as the viewer holds them, as UTF-8: each
// LineTable entry through the code page 437 chart, its line end and trailing
// blanks left out, the trailing blank lines left out.
std::string line_table_text();
// Appends the page's section for document `number` (1-based): its name as
// a heading, then its text as preformatted lines.
void append_text_section(std::string& out, int number, std::string_view name, std::string_view text);
// The page's title when --title gives none: the first text's first line
// with a character that is not a blank, else the first screen image's name.
std::string default_title(std::string_view first_text, std::string_view first_name);
// The page's description: the first text's words on one line, cut at a
// word after about 160 characters.
std::string page_description(std::string_view first_text);
