// The deck file: a presentation in one UTF-8 text. A line
//   === ART [window=R,W,T,L] [attr=N] [bright] [row=N] [col=N] [encoding=E]
// starts a document, its art file named relative to the deck (in double
// quotes when it holds blanks: === "my art.ans", \" and \\ inside standing
// for " and \); the lines up to the next === line are its text, except
// that a line "--- notes" ends the text and the lines after it, up to the
// next === line, are the speaker's notes. The documents' file names follow here.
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

static bool is_blank_character(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of a line, split at blanks and tabs; a word in double quotes
// keeps its blanks. False when a quote is not closed.
static bool words_of(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_blank_character(line[at])) ++at;
        if (at == line.size()) break;
        std::string word;
        if (line[at] == '"') {
            for (++at;; ++at) {
                if (at == line.size()) return false;
                if (line[at] == '"') break;
                if (line[at] == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\'))
                    ++at;
                word += line[at];
            }
            ++at;
        } else {
            while (at < line.size() && !is_blank_character(line[at])) word += line[at++];
        }
        words.push_back(word);
    }
    return true;
}

// An option word: name=value, or bright.
static bool looks_like_option(std::string_view word) {
    return word == "bright" || word.find('=') != std::string_view::npos;
}

static bool parse_document_line(std::string_view line, int line_number, DeckDocument& document,
                                std::string& error) {
    std::vector<std::string> words;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    // The name would be opened cut at the NUL and its format chosen from
    // what follows it: such a line names no file.
    if (line.find('\0') != std::string_view::npos) {
        error = where + "the document line holds a NUL byte, which no file name can";
        return false;
    }
    if (!words_of(line.substr(3), words)) {
        error = where + "the quoted art file name has no closing \"";
        return false;
    }
    // A quoted name may be empty ("=== \"\""); that names no file either.
    if (words.empty() || words[0].empty()) {
        error = where + "=== must be followed by the document's art file";
        return false;
    }
    document.art = words[0];
    document.line = line_number;
    for (std::size_t n = 1; n < words.size(); ++n) {
        const std::string_view word = words[n];
        if (!looks_like_option(word)) {
            // Most likely the rest of a file name with blanks in it.
            std::string name = words[0];
            for (std::size_t k = 1; k < words.size() && !looks_like_option(words[k]); ++k)
                name += " " + words[k];
            error = where + "\"" + std::string(word) + "\" is no option; an art file name with blanks goes " +
                    "in double quotes: === \"" + name + "\"";
            return false;
        }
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
            document.row = parse_position(word.substr(4), PictureRowLimit);
            if (document.row == 0) {
                error = where + "row= takes the picture's first row shown, 1 or more";
                return false;
            }
        } else if (starts_with(word, "col=")) {
            document.column = parse_position(word.substr(4), PictureWidthLimit);
            if (document.column == 0) {
                error = where + "col= takes the picture's first column shown, 1 or more";
                return false;
            }
        } else if (starts_with(word, "encoding=")) {
            if (!parse_encoding(word.substr(9), document.encoding, reason)) {
                error = where + reason;
                return false;
            }
        } else {
            error = where + "\"" + std::string(word) +
                    "\" is none of window=R,W,T,L attr=N bright row=N col=N encoding=E";
            return false;
        }
    }
    return true;
}

// The line that ends a document's text and starts its notes: "--- notes",
// blanks (and the carriage return of a CRLF deck) after it allowed.
static bool is_notes_line(std::string_view line) {
    constexpr std::string_view NotesLine = "--- notes";
    if (!starts_with(line, NotesLine)) return false;
    return is_blank(line.substr(NotesLine.size()));
}

bool parse_deck(std::string_view deck, const DetLayout& defaults, std::vector<DeckDocument>& documents,
                Report& report) {
    documents.clear();
    std::size_t start = starts_with(deck, "\xEF\xBB\xBF") ? 3 : 0;  // a byte order mark
    int line_number = 0;
    std::size_t text_start = 0;
    std::size_t notes_start = std::string_view::npos;  // after the document's "--- notes" line
    const auto close_text = [&](std::size_t end) {
        if (documents.empty()) return;
        if (notes_start == std::string_view::npos) {
            documents.back().text = std::string(deck.substr(text_start, end - text_start));
            return;
        }
        documents.back().notes = std::string(deck.substr(notes_start, end - notes_start));
        notes_start = std::string_view::npos;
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
        } else if (!documents.empty() && notes_start == std::string_view::npos && is_notes_line(line)) {
            documents.back().text = std::string(deck.substr(text_start, start - text_start));
            notes_start = std::min(deck.size(), end + 1);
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
