// A document's text for the handout: the loader's entries turned into the
// lines a reader sees, in UTF-8 through the one code page 437 chart.
#include <cstdint>
#include <cstring>

#include "export/pdf/handout.hpp"
#include "vga/cp437.hpp"

// An entry holds at most one line read of 80 characters (the line feed
// among them), then blanks up to the window's width.
constexpr std::size_t EntryTextLimit = 80;

std::vector<std::string> handout_text_lines(std::span<char* const> entries) {
    std::vector<std::string> lines;
    std::size_t last_with_text = 0;  // lines up to here are kept
    for (const char* entry : entries) {
        // The window shows a carriage return or line feed as a blank, and
        // nothing after the line feed but the padding.
        std::size_t length = strnlen(entry, EntryTextLimit);
        if (const void* line_feed = std::memchr(entry, '\n', length))
            length = static_cast<std::size_t>(static_cast<const char*>(line_feed) - entry);
        while (length > 0 && (entry[length - 1] == ' ' || entry[length - 1] == '\r')) --length;
        std::string line;
        for (std::size_t k = 0; k < length; ++k) {
            const char byte = entry[k] == '\r' || entry[k] == '\n' ? ' ' : entry[k];
            append_glyph(line, static_cast<std::uint8_t>(byte));
        }
        lines.push_back(std::move(line));
        if (!lines.back().empty()) last_with_text = lines.size();
    }
    lines.resize(last_with_text);
    return lines;
}
