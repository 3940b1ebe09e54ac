// A document's text for the handout: the loader's entries as the whole lines
// a reader sees, the one rule for text read off the screen (vga/shown_text),
// each wrapped to the handout's 80 columns at a blank where it has one.
#include <string_view>

#include "export/pdf/handout.hpp"
#include "vga/shown_text.hpp"

// Whether the byte starts a character in UTF-8 (it is not a continuation).
static bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Adds the line in pieces of at most HandoutColumns characters: each ends
// before the last blank that leaves it within them (the blanks there
// dropped), or at HandoutColumns where the piece has no blank to end at.
static void add_wrapped(std::vector<std::string>& lines, std::string_view line) {
    for (;;) {
        std::size_t characters = 0, at = 0, blank = std::string_view::npos;
        bool words = false;  // a character that is not a blank came before `at`
        for (; at < line.size(); ++at) {
            if (!starts_character(line[at])) continue;
            if (characters == HandoutColumns) break;
            if (line[at] != ' ')
                words = true;
            else if (words)
                blank = at;
            ++characters;
        }
        if (at == line.size()) {
            lines.emplace_back(line);
            return;
        }
        // A blank right after the last column ends the piece as well.
        if (line[at] == ' ' && words) blank = at;
        std::size_t end = blank != std::string_view::npos ? blank : at;
        std::size_t next = end;
        while (end > 0 && line[end - 1] == ' ') --end;
        while (next < line.size() && line[next] == ' ') ++next;
        lines.emplace_back(line.substr(0, end));
        line.remove_prefix(next);
        if (line.empty()) return;
    }
}

std::vector<std::string> handout_text_lines(std::span<char* const> entries) {
    const std::string text = shown_text(entries);
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\n', at);
        add_wrapped(lines, std::string_view(text).substr(
                               at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return lines;
        at = end + 1;
    }
}
