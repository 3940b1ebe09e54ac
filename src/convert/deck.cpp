// The deck file: a presentation in one UTF-8 text. A line
//   === ART [window=R,W,T,L] [attr=N] [bright] [row=N]
// starts a document, its art file named relative to the deck; the lines up
// to the next === line are its text. The documents' file names follow here.
#include <cctype>

#include "convert/convert.hpp"

static bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

static bool is_blank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

// The words of a line, split at blanks and tabs.
static std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

static bool parse_document_line(std::string_view line, int line_number, DeckDocument& document,
                                std::string& error) {
    const std::vector<std::string_view> words = words_of(line.substr(3));
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (words.empty()) {
        error = where + "=== must be followed by the document's art file";
        return false;
    }
    document.art = std::string(words[0]);
    document.line = line_number;
    for (std::size_t n = 1; n < words.size(); ++n) {
        const std::string_view word = words[n];
        std::string reason;
        if (starts_with(word, "window=")) {
            if (!parse_window(word.substr(7), document.layout, reason)) {
                error = where + reason;
                return false;
            }
            document.window_given = true;
        } else if (starts_with(word, "attr=")) {
            if (!parse_attribute(word.substr(5), document.layout.attribute, reason)) {
                error = where + reason;
                return false;
            }
        } else if (word == "bright") {
            document.layout.bright = true;
            document.bright_given = true;
        } else if (starts_with(word, "row=")) {
            int row = 0;
            if (!parse_attribute(word.substr(4), row, reason) || row < 1) {
                error = where + "row= takes the picture's first row shown, 1 or more";
                return false;
            }
            document.row = row;
        } else {
            error = where + "\"" + std::string(word) + "\" is none of window=R,W,T,L attr=N bright row=N";
            return false;
        }
    }
    return true;
}

bool parse_deck(std::string_view deck, const DetLayout& defaults, std::vector<DeckDocument>& documents,
                Report& report) {
    documents.clear();
    std::size_t start = 0;
    int line_number = 0;
    std::size_t text_start = 0;
    const auto close_text = [&](std::size_t end) {
        if (!documents.empty())
            documents.back().text = std::string(deck.substr(text_start, end - text_start));
    };
    while (start < deck.size()) {
        std::size_t end = deck.find('\n', start);
        if (end == std::string_view::npos) end = deck.size();
        const std::string_view line = deck.substr(start, end - start);
        ++line_number;
        if (starts_with(line, "===")) {
            close_text(start);
            if (documents.size() == DeckDocumentLimit) {
                report.error = "line " + std::to_string(line_number) + ": more than " +
                               std::to_string(DeckDocumentLimit) + " documents; korvex shows no more";
                return false;
            }
            DeckDocument document;
            document.layout = defaults;
            if (!parse_document_line(line, line_number, document, report.error)) return false;
            documents.push_back(document);
            text_start = std::min(deck.size(), end + 1);
        } else if (documents.empty() && !is_blank(line)) {
            report.error = "line " + std::to_string(line_number) +
                           ": text before the first document; a document starts with a line \"=== ART\"";
            return false;
        }
        start = end + 1;
    }
    close_text(deck.size());
    if (documents.empty()) {
        report.error = "no document: a document starts with a line \"=== ART\"";
        return false;
    }
    return true;
}

// "01" and up to six letters and digits of the art file's name: a DOS 8.3
// name, sorting in the deck's order.
std::string deck_name(int number, std::string_view art) {
    const std::size_t slash = art.find_last_of('/');
    std::string_view stem = slash == std::string_view::npos ? art : art.substr(slash + 1);
    const std::size_t dot = stem.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    std::string name =
        std::string(1, static_cast<char>('0' + number / 10)) + static_cast<char>('0' + number % 10);
    for (char c : stem) {
        if (name.size() == 8) break;
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (name.size() == 2) name += "DOC";
    return name;
}
