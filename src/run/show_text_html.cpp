// The show's words in the page that `korvex --html` writes, for readers and
// search engines that do not run its script: each document's text as the
// viewer holds it, through the one code page 437 chart, escaped for HTML;
// the page's title and description taken from the first document.
#include <span>
#include <string>
#include <string_view>

#include "files/files.hpp"
#include "run/show_html.hpp"
#include "vga/shown_text.hpp"

constexpr std::size_t DescriptionLimit = 160;  // characters; search engines show about as many

void append_html_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
}

std::string line_table_text() {
    return shown_text(std::span<char* const>(LineTable, static_cast<std::size_t>(line_count)));
}

void append_text_section(std::string& out, int number, std::string_view name, std::string_view text) {
    out += "<section id=\"korvex-text-" + std::to_string(number) + "\"><h2>";
    append_html_escaped(out, name);
    out += "</h2><pre>";
    append_html_escaped(out, text);
    out += "</pre></section>\n";
}

static bool is_blank(char c) { return c == ' ' || c == '\n'; }

std::string default_title(std::string_view first_text, std::string_view first_name) {
    const std::string line = first_shown_line(first_text);
    return line.empty() ? std::string(first_name) : line;
}

// Whether the byte starts a character in UTF-8 (it is not a continuation).
static bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

std::string page_description(std::string_view first_text) {
    // The words in one line, each run of blanks and line ends made one blank.
    std::string words;
    for (const char c : first_text) {
        if (!is_blank(c))
            words += c;
        else if (!words.empty() && words.back() != ' ')
            words += ' ';
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    // Cut after DescriptionLimit characters, at the last blank before them
    // when there is one, and say so.
    std::size_t characters = 0, at = 0;
    for (; at < words.size(); ++at) {
        if (starts_character(words[at]) && ++characters > DescriptionLimit) break;
    }
    if (at == words.size()) return words;
    const std::size_t blank = words.rfind(' ', at);
    words.resize(blank != std::string::npos && blank > 0 ? blank : at);
    return words + "\u2026";
}
