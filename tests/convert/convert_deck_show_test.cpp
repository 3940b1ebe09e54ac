// A deck converted in memory: the window fitted to a document's text when
// its === line gives none, the messages naming the file they are about,
// and the art files named, for watching, even when one fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "convert_test_support.hpp"

namespace {

struct FitCase {
    const char* name;
    std::string document_line;  // after "=== pic.asc"
    std::string text;
    bool window_for_all;  // as --window gives it
    std::string det;      // the whole text document
};

const FitCase FitCases[] = {
    // One short line: one row, as wide as the page indicator, in the middle of the default window.
    {"one_word", "", "Hi\n", false, "1,5,12,38,31,0,0\r\nHi\r\n"},
    // Blank lines at the end are the gap before the next document; those inside stay.
    {"blank_lines", "", "First line here\n\nThird\n\n\n", false,
     "3,15,11,33,31,0,0\r\nFirst line here\r\n\r\nThird\r\n"},
    // A line longer than the default window wraps at its width, 60.
    {"long_line", "", std::string(50, 'a') + " " + std::string(20, 'b') + "\n", false,
     "2,50,11,16,31,0,0\r\n" + std::string(50, 'a') + "\r\n" + std::string(20, 'b') + "\r\n"},
    {"no_text", "", "", false, "1,5,12,38,31,0,0\r\n"},
    // The other settings of the line are kept.
    {"attribute_and_bright", " attr=0x4E bright", "Hi\n", false, "1,5,12,38,78,1,0\r\nHi\r\n"},
    // A window given, on the line or for all documents, is the window.
    {"window_given", " window=3,20,2,2", "Hi\n", false, "3,20,2,2,31,0,0\r\nHi\r\n"},
    {"window_for_all", "", "Hi\n", true, "15,60,5,11,31,0,0\r\nHi\r\n"},
};

// A case by its name: GoogleTest would print its bytes, padding included,
// which valgrind reports as never set.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class DeckFit : public testing::TestWithParam<FitCase> {};

TEST_P(DeckFit, WindowFitsTheText) {
    const FitCase& c = GetParam();
    const std::string d = scratch_directory();
    write_all(d + "/pic.asc", "art");
    write_all(d + "/deck.txt", "=== pic.asc" + c.document_line + "\n" + c.text);
    DeckSettings settings;
    settings.window_given = c.window_for_all;
    std::vector<DeckShowDocument> documents;
    DeckReport report;
    ASSERT_TRUE(convert_deck(d + "/deck.txt", settings, documents, report)) << report.error.text;
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].name, "01PIC");
    EXPECT_EQ(documents[0].det, c.det);
    EXPECT_EQ(documents[0].deb.substr(7, 6), "a\x07r\x07t\x07");
}

INSTANTIATE_TEST_SUITE_P(Deck, DeckFit, testing::ValuesIn(FitCases),
                         [](const testing::TestParamInfo<FitCase>& param) { return param.param.name; });

TEST(DeckFit, ManyLinesScrollInTheWholeHeight) {
    const std::string d = scratch_directory();
    write_all(d + "/pic.asc", "art");
    std::string text;
    for (int n = 1; n <= 40; ++n) text += "line " + std::to_string(n) + "\n";
    write_all(d + "/deck.txt", "=== pic.asc\n" + text);
    std::vector<DeckShowDocument> documents;
    DeckReport report;
    ASSERT_TRUE(convert_deck(d + "/deck.txt", DeckSettings{}, documents, report)) << report.error.text;
    // 15 rows; 7 columns for "line 40", wider than the indicator of page 3.
    EXPECT_EQ(documents[0].det.substr(0, documents[0].det.find("\r\n")), "15,7,5,37,31,0,0");
}

TEST(DeckShow, MessagesNameTheirFileAndEveryArtFileIsListed) {
    const std::string d = scratch_directory();
    write_all(d + "/a.asc", "A");
    write_all(d + "/bad.xb", "XBIN\x1a");
    const struct {
        std::string deck;
        std::string file;  // the file the error is about
        const char* reason;
        std::size_t art_files;
    } cases[] = {
        {"=== a.asc\n=== missing.asc\n", d + "/missing.asc", "cannot be read", 2},
        {"=== a.asc\n=== bad.xb\n=== a.asc\n", d + "/bad.xb", "", 3},
        {"=== a.asc row=9\n", d + "/deck.txt", "line 1: row=9 is past the picture's 1 rows", 1},
        {"=== a.png\n", d + "/deck.txt", "line 1: a.png is no art file", 1},
        {"=== a.asc colour=2\n", d + "/deck.txt", "line 1: \"colour=2\"", 0},
    };
    for (const auto& c : cases) {
        write_all(d + "/deck.txt", c.deck);
        std::vector<DeckShowDocument> documents;
        DeckReport report;
        EXPECT_FALSE(convert_deck(d + "/deck.txt", DeckSettings{}, documents, report)) << c.deck;
        EXPECT_EQ(report.error.file, c.file) << c.deck;
        EXPECT_NE(report.error.text.find(c.reason), std::string::npos) << report.error.text;
        EXPECT_FALSE(report.error.text.empty()) << c.deck;
        EXPECT_EQ(report.art_paths.size(), c.art_files) << c.deck;
    }
    std::vector<DeckShowDocument> documents;
    DeckReport report;
    EXPECT_FALSE(convert_deck(d + "/none.txt", DeckSettings{}, documents, report));
    EXPECT_EQ(report.error.file, d + "/none.txt");
}

// The sample deck, as the README shows it first: its show in samples/deck/show
// is what the deck converts to, and no line of its text is broken by the
// window's width (a line cut there leaves a word or two on a line of its own).
TEST(SampleDeck, ShipsAsItConvertsWithItsLinesWhole) {
    const std::string folder = std::string(KORVEX_SOURCE_DIR) + "/samples/deck";
    std::vector<DeckShowDocument> documents;
    DeckReport report;
    ASSERT_TRUE(convert_deck(folder + "/deck.txt", DeckSettings{}, documents, report)) << report.error.text;
    std::vector<DeckDocument> lines;
    Report parsed;
    ASSERT_TRUE(parse_deck(read_all(folder + "/deck.txt"), DetLayout{}, lines, parsed));
    ASSERT_EQ(documents.size(), lines.size());
    for (std::size_t n = 0; n < documents.size(); ++n) {
        SCOPED_TRACE(documents[n].name);
        EXPECT_EQ(read_all(folder + "/show/" + documents[n].name + ".DEB"), documents[n].deb);
        EXPECT_EQ(read_all(folder + "/show/" + documents[n].name + ".DET"), documents[n].det);
        std::string text = lines[n].text;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        const auto count = [](const std::string& t, char c) { return std::count(t.begin(), t.end(), c); };
        EXPECT_EQ(count(documents[n].det, '\n') - 1, count(text, '\n') + 1) << "a line was wrapped";
    }
}

}  // namespace
