// The speaker's notes in the handout of --pdf --notes: after the document's
// text, under a heading, each line cut at 80 characters as the text's are,
// as well-formed UTF-8 (cairo draws nothing else): a byte that is not
// UTF-8 becomes U+FFFD, a tab a blank, another control character a blank.
#include "export/pdf/handout.hpp"
#include "vga/utf8.hpp"

constexpr int NotesColumns = 80;  // as wide as the text's lines

void append_handout_notes(std::vector<std::string>& lines, std::string_view notes) {
    if (notes.empty()) return;
    lines.emplace_back();
    lines.emplace_back("Notes:");
    std::string line;
    int columns = 0;
    for (std::size_t at = 0; at < notes.size();) {
        long code = next_code_point(notes, at);
        if (code == '\n') {
            lines.push_back(line);
            line.clear();
            columns = 0;
            continue;
        }
        if (code == NotUtf8) code = 0xFFFD;
        if (code < 0x20 || code == 0x7F) code = ' ';
        if (columns == NotesColumns) {
            lines.push_back(line);
            line.clear();
            columns = 0;
        }
        append_utf8(line, static_cast<char32_t>(code));
        ++columns;
    }
    if (!line.empty()) lines.push_back(line);
}
