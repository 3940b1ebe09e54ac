// UTF-8 text made into a text document: the header line from the window
// layout, then each line mapped to code page 437, tabs expanded, wrapped at
// blanks to the window's width and never longer than one line read of the
// loader (79 characters and the line feed), in CR LF lines.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "convert/convert.hpp"
#include "vga/cp437.hpp"
#include "vga/utf8.hpp"

constexpr std::size_t LineLimit = 79;        // the loader reads 80 characters, the line feed among them
constexpr std::size_t TextLineLimit = 3999;  // the loader's 4000 entries, one kept for the end
constexpr std::size_t TabWidth = 8;
constexpr int WarningLimit = 20;  // warnings beyond these are counted, not listed

// Bytes that the loader would not keep as characters: its line end, the
// carriage return it drops and the end-of-file byte.
static bool loader_reserved(int byte) { return byte == 0x0A || byte == 0x0D || byte == 0x1A; }

static bool parse_number(std::string_view text, int& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc{} && end == text.data() + text.size();
}

bool parse_window(std::string_view text, DetLayout& layout, std::string& error) {
    int numbers[4] = {};
    for (int n = 0; n < 4; ++n) {
        const std::size_t comma = n < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !parse_number(text.substr(0, comma), numbers[n])) {
            error = "the window is ROWS,WIDTH,TOP,LEFT, four numbers (not \"" + std::string(text) + "\")";
            return false;
        }
        text.remove_prefix(n < 3 ? comma + 1 : comma);
    }
    const int rows = numbers[0], width = numbers[1], top = numbers[2], left = numbers[3];
    // Compared so that no sum can overflow: left and top are at least 1 first.
    if (rows < 1 || width < 5 || top < 1 || left < 1 || width > ScreenColumns + 1 - left ||
        rows > ScreenRows - top) {
        error = "the window " + std::to_string(rows) + "," + std::to_string(width) + "," +
                std::to_string(top) + "," + std::to_string(left) +
                " does not fit: it needs at least 1 row and 5 columns, its columns within 1-80 and "
                "its rows and the page indicator row below them within 1-25";
        return false;
    }
    layout.rows = rows;
    layout.width = width;
    layout.top = top;
    layout.left = left;
    return true;
}

bool parse_attribute(std::string_view text, int& attribute, std::string& error) {
    if (!parse_number(text, attribute) || attribute < 0 || attribute > 255) {
        error =
            "the attribute is a number from 0 to 255 (or 0x00 to 0xFF), not \"" + std::string(text) + "\"";
        return false;
    }
    return true;
}

int parse_position(std::string_view digits, int limit) {
    if (digits.empty() || digits.size() > 6) return 0;
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number <= limit ? number : 0;
}

// One input line in code page 437, tabs expanded; a character without a
// form becomes the glyph most like it (typographic quotes and dashes their
// plain kin, counted), or '?', reported with its place.
static std::string map_line(std::string_view line, std::size_t line_number, bool at_start, Report& report,
                            int& warnings, std::size_t& look_alikes) {
    std::string out;
    std::size_t at = 0;
    std::size_t column = 1;
    if (at_start && line.substr(0, 3) == "\xEF\xBB\xBF") at = 3;  // a byte order mark
    while (at < line.size()) {
        const long code = next_code_point(line, at);
        if (code == '\t') {
            do out += ' ';
            while (out.size() % TabWidth != 0);
        } else {
            int byte = code == NotUtf8 ? -1 : cp437_from_unicode(static_cast<char32_t>(code));
            if (byte < 0 && code != NotUtf8) {
                byte = cp437_look_alike(static_cast<char32_t>(code));
                if (byte >= 0 && !loader_reserved(byte)) ++look_alikes;
            }
            if (byte < 0 || loader_reserved(byte)) {
                if (warnings++ < WarningLimit) {
                    char what[80] = "a byte that is not UTF-8";
                    if (code != NotUtf8)
                        std::snprintf(what, sizeof what,
                                      "U+%04lX has no code page 437 form a text document can hold",
                                      static_cast<unsigned long>(code));
                    report.warnings.push_back("line " + std::to_string(line_number) + ", column " +
                                              std::to_string(column) + ": " + what + "; written as '?'");
                }
                byte = '?';
            }
            out += static_cast<char>(byte);
        }
        ++column;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Appends the line cut into pieces of at most `limit` characters, at the
// last blank before the limit where there is one. The pieces are taken from
// the front of what is left, never by moving the rest: a megabyte line costs
// a megabyte.
static void wrap_line(const std::string& line, std::size_t limit, bool at_blanks,
                      std::vector<std::string>& lines) {
    std::string_view rest = line;
    while (rest.size() > limit) {
        std::size_t cut = limit;
        if (at_blanks) {
            const std::size_t blank = rest.rfind(' ', limit);
            if (blank != std::string_view::npos && blank > 0 && rest.find_first_not_of(' ') < blank)
                cut = blank;
        }
        std::string_view piece = rest.substr(0, cut);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        lines.emplace_back(piece);
        const std::size_t next = at_blanks ? rest.find_first_not_of(' ', cut) : cut;
        rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
    }
    lines.emplace_back(rest);
}

bool text_to_det(std::string_view utf8, const DetLayout& layout, std::string& det, Report& report,
                 std::size_t first_line) {
    std::vector<std::string> lines;
    int warnings = 0;
    std::size_t look_alikes = 0;
    const std::size_t limit =
        layout.wrap ? std::min(static_cast<std::size_t>(layout.width), LineLimit) : LineLimit;
    std::size_t line_number = first_line - 1;
    std::size_t start = 0;
    int long_lines = 0;
    while (start < utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++line_number;
        std::string mapped = map_line(line, line_number, start == 0, report, warnings, look_alikes);
        if (!layout.wrap && mapped.size() > LineLimit && long_lines++ < WarningLimit)
            report.warnings.push_back(
                "line " + std::to_string(line_number) + " is " + std::to_string(mapped.size()) +
                " characters long; a line read holds 79, the rest goes on the next line");
        wrap_line(mapped, limit, layout.wrap, lines);
        if (lines.size() > TextLineLimit) {
            report.error = "the text runs past " + std::to_string(TextLineLimit) + " lines (at line " +
                           std::to_string(line_number) + " of the text); a document holds no more";
            return false;
        }
        start = end + 1;
    }
    if (warnings > WarningLimit)
        report.warnings.push_back(std::to_string(warnings - WarningLimit) +
                                  " more characters written as '?'");
    if (look_alikes > 0)
        report.warnings.push_back(std::to_string(look_alikes) +
                                  (look_alikes == 1 ? " character" : " characters") +
                                  " without a code page 437 form written as the glyph most like it");
    // The page indicator must fit the window: 5 characters for pages 1 to 9, one more for each digit.
    const std::size_t entries = std::max(lines.size() + 1, static_cast<std::size_t>(layout.rows));
    const std::size_t pages =
        (entries + static_cast<std::size_t>(layout.rows) - 1) / static_cast<std::size_t>(layout.rows);
    const std::size_t indicator = 4 + std::to_string(pages).size();
    if (static_cast<std::size_t>(layout.width) < indicator) {
        report.error = "the window is " + std::to_string(layout.width) +
                       " columns wide, too narrow for the page indicator of " + std::to_string(pages) +
                       " pages";
        return false;
    }
    det = std::to_string(layout.rows) + "," + std::to_string(layout.width) + "," +
          std::to_string(layout.top) + "," + std::to_string(layout.left) + "," +
          std::to_string(layout.attribute) + "," + (layout.bright ? "1" : "0") + ",0\r\n";
    for (const std::string& line : lines) det += line + "\r\n";
    return true;
}
