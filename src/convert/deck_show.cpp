// A deck converted in memory: every document's screen image and text
// document made, or the first error with the file it is about. A document
// whose === line gives no window, when none is given for all, gets a window
// that fits its text, centred where the default window stands.
#include <algorithm>

#include "convert/convert.hpp"

static std::string line_text(int line) { return "line " + std::to_string(line) + ": "; }

// The art file as opened: relative to the deck's directory unless absolute.
static std::string art_path_of(const std::string& deck_path, const std::string& art) {
    const std::size_t slash = deck_path.find_last_of('/');
    const std::string base = slash == std::string::npos ? "" : deck_path.substr(0, slash + 1);
    return art.front() == '/' ? art : base + art;
}

// Reads an art file into its picture; false with the error about that file.
static bool read_art_file(const std::string& path, FileKind kind, ArtEncoding encoding, ArtPicture& picture,
                          ArtInfo& info, DeckReport& report) {
    std::string bytes, reason;
    if (!read_input_file(path, ArtFileLimit, bytes, reason)) {
        report.error = {path, reason};
        return false;
    }
    Report art_report;
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    const bool ok = read_art(file, kind, picture, info, art_report, encoding);
    for (const std::string& warning : art_report.warnings) report.warnings.push_back({path, warning});
    if (!ok) report.error = {path, art_report.error};
    return ok;
}

// The text document's lines after its header ("\r\n" each): how many there
// are up to the last that is not blank, and the longest.
static void measure_lines(const std::string& det, std::size_t& lines, std::size_t& longest) {
    lines = longest = 0;
    std::size_t start = det.find("\r\n") + 2;
    for (std::size_t count = 1; start < det.size(); ++count) {
        const std::size_t end = det.find("\r\n", start);
        const std::size_t length = end - start;
        if (length > 0) lines = count;
        longest = std::max(longest, length);
        start = end + 2;
    }
}

// The text as a document with a window fitted to it within `box`: as many
// rows as its lines (up to the box's), as wide as its longest line and the
// page indicator, centred in the box. Its blank lines at the end are left out.
static bool fitted_text_document(const std::string& text, DetLayout layout, std::string& det, Report& report,
                                 std::size_t first_line) {
    std::string wrapped;
    Report ignored;  // the second conversion reports the same
    if (!text_to_det(text, layout, wrapped, ignored, first_line)) {
        report = ignored;
        return false;
    }
    std::size_t lines, longest;
    measure_lines(wrapped, lines, longest);
    const int box_rows = layout.rows, box_width = layout.width;
    layout.rows = std::clamp(static_cast<int>(lines), 1, box_rows);
    // The page indicator "-»N«-": four characters and the last page's digits.
    const std::size_t pages =
        (lines + 1 + static_cast<std::size_t>(layout.rows) - 1) / static_cast<std::size_t>(layout.rows);
    const int indicator = 4 + static_cast<int>(std::to_string(pages).size());
    layout.width = std::clamp(static_cast<int>(longest), indicator, box_width);
    layout.top += (box_rows - layout.rows) / 2;
    layout.left += (box_width - layout.width) / 2;
    if (!text_to_det(text, layout, det, report, first_line)) return false;
    while (det.size() >= 4 && det.compare(det.size() - 4, 4, "\r\n\r\n") == 0) det.resize(det.size() - 2);
    return true;
}

bool convert_deck(const std::string& deck_path, const DeckSettings& settings,
                  std::vector<DeckShowDocument>& documents, DeckReport& report) {
    documents.clear();
    report = DeckReport{};
    std::string text, reason;
    if (!read_input_file(deck_path, TextFileLimit, text, reason)) {
        report.error = {deck_path, reason};
        return false;
    }
    std::vector<DeckDocument> deck;
    Report deck_report;
    if (!parse_deck(text, settings.layout, deck, deck_report)) {
        report.error = {deck_path, deck_report.error};
        return false;
    }
    for (const DeckDocument& d : deck) report.art_paths.push_back(art_path_of(deck_path, d.art));
    for (std::size_t n = 0; n < deck.size(); ++n) {
        const DeckDocument& d = deck[n];
        const std::string& art = report.art_paths[n];
        const FileKind kind = art_kind(kind_of(art));
        if (kind != FileKind::ansi && kind != FileKind::bin && kind != FileKind::xbin) {
            report.error = {
                deck_path, line_text(d.line) + d.art + " is no art file (.ANS .ASC .NFO .DIZ .TXT .BIN .XB)"};
            return false;
        }
        ArtPicture picture;
        ArtInfo info;
        const ArtEncoding encoding = d.encoding != ArtEncoding::detect ? d.encoding : settings.encoding;
        if (!read_art_file(art, kind, encoding, picture, info, report)) return false;
        const std::string past = past_the_picture(picture, d.row, d.column, "row=", "col=");
        if (!past.empty()) {
            report.error = {deck_path, line_text(d.line) + past};
            return false;
        }
        const std::string wide = wide_picture_note(picture, d.column, "col= on its === line shows others");
        if (!wide.empty()) report.warnings.push_back({art, wide});
        ScreenCells screen;
        cut_screen(picture, d.row - 1, screen, d.column - 1);
        DetLayout layout = d.layout;
        layout.bright = d.bright_given || settings.bright_given || info.bright_backgrounds;
        std::string det;
        Report text_report;
        const std::size_t first_line = static_cast<std::size_t>(d.line) + 1;
        const bool ok = d.window_given || settings.window_given
                            ? text_to_det(d.text, layout, det, text_report, first_line)
                            : fitted_text_document(d.text, layout, det, text_report, first_line);
        for (const std::string& warning : text_report.warnings)
            report.warnings.push_back({deck_path, warning});
        if (!ok) {
            report.error = {deck_path, text_report.error};
            return false;
        }
        documents.push_back(
            {deck_name(static_cast<int>(n + 1), d.art), d.art, deb_bytes(screen), det, d.notes});
    }
    return true;
}
