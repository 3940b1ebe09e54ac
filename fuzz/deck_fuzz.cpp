// Fuzz target: a deck file as korvex-convert reads it. Either it is refused
// with a reason or it gives 1 to 60 documents in the deck's order, each with
// an art file, a window that fits the screen and a DOS name of its own; and
// each document's text becomes a text document or is refused with a reason.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "convert/convert.hpp"
#include "support/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view deck(reinterpret_cast<const char*>(data), size);
    std::vector<DeckDocument> documents;
    Report report;
    const bool ok = parse_deck(deck, DetLayout{}, documents, report);
    check(ok == report.error.empty());
    if (!ok) return 0;
    check(!documents.empty() && documents.size() <= static_cast<std::size_t>(DeckDocumentLimit));
    std::set<std::string> names;
    int previous_line = 0;
    for (std::size_t n = 0; n < documents.size(); ++n) {
        const DeckDocument& d = documents[n];
        check(!d.art.empty());
        check(d.line > previous_line);
        previous_line = d.line;
        const DetLayout& w = d.layout;
        check(w.rows >= 1 && w.width >= 5 && w.top >= 1 && w.left >= 1);
        check(w.left + w.width - 1 <= ScreenColumns && w.top + w.rows <= ScreenRows);
        check(w.attribute >= 0 && w.attribute <= 255 && d.row >= 1);
        // An 8.3 name: the number, then letters and digits, unlike the others.
        const std::string name = deck_name(static_cast<int>(n + 1), d.art);
        check(name.size() >= 3 && name.size() <= 8);
        for (char c : name)
            check(std::isdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)));
        check(names.insert(name).second);
        std::string det;
        Report text_report;
        const bool text_ok =
            text_to_det(d.text, d.layout, det, text_report, static_cast<std::size_t>(d.line) + 1);
        check(text_ok == text_report.error.empty());
    }
    return 0;
}
