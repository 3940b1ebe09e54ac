// A document's text for the handout: the loader's entries as the lines a
// reader sees, the one rule for text read off the screen (vga/shown_text).
#include "export/pdf/handout.hpp"
#include "vga/shown_text.hpp"

std::vector<std::string> handout_text_lines(std::span<char* const> entries) {
    const std::string text = shown_text(entries);
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return lines;
        at = end + 1;
    }
}
