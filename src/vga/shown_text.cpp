// A text's lines as UTF-8 through the one chart, as the window shows them
// but whole, and its first line with a character.
#include "vga/shown_text.hpp"

#include <cstdint>
#include <cstring>

#include "vga/cp437.hpp"

// Whether the loader cut this entry at its read limit: its line goes on in
// the next entry.
static bool goes_on(const char* entry) {
    return std::strchr(entry, '\n') == nullptr && std::strlen(entry) >= LineReadLimit;
}

std::string shown_text(std::span<char* const> lines) {
    std::string text;
    std::size_t text_end = 0;  // after the last line that shows a character
    std::size_t line_end = 0;  // after the line's last character that is not a blank
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const bool continues = k > 0 && goes_on(lines[k - 1]);
        if (k > 0 && !continues) {
            text.resize(line_end);
            if (line_end > 0 && text[line_end - 1] != '\n') text_end = line_end;
            text += '\n';
            line_end = text.size();
        }
        for (const char* c = lines[k]; *c != '\0'; ++c) {
            // A line end in an entry shows as a blank, as the window draws it.
            const auto byte = static_cast<std::uint8_t>(*c == '\n' || *c == '\r' ? ' ' : *c);
            append_glyph(text, byte);
            if (byte != ' ') line_end = text.size();
        }
    }
    text.resize(line_end);
    if (line_end > 0 && text[line_end - 1] != '\n') text_end = line_end;
    text.resize(text_end);
    return text;
}

std::string first_shown_line(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (!line.empty()) return std::string(line);  // lines end with no blank
        at = end + 1;
    }
    return "";
}
