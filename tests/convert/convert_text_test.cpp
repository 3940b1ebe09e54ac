// Text documents made from UTF-8 text, and the deck file.
#include <gtest/gtest.h>

#include "convert_test_support.hpp"

namespace {

// Checks how UTF-8 text becomes a document of one header line followed by code page 437 lines
// ending in CRLF, and how a deck is split into documents with their options, text and notes.
// Conversions meant to succeed go through det_of, which hands back the bytes while the caller's
// Report gathers the warnings. A failed conversion there is recorded without stopping, so the
// caller goes on with whatever det holds. Tests that count warnings give each conversion a new
// Report. Refusals are tested by calling the parsers and text_to_det directly and looking for part
// of the error message.
std::string det_of(std::string_view text, DetLayout layout, Report& report) {
    std::string det;
    EXPECT_TRUE(text_to_det(text, layout, det, report)) << report.error;
    return det;
}

// One conversion: width and wrap go into the layout, and the remaining settings are the same for
// every row.
struct TextCase {
    const char* name;
    std::string_view text;
    int width;
    bool wrap;
    std::string_view expected;  // after the header line
};

// Worked example for wrap_at_blanks: "the quick" takes 9 of the 10 columns and " brown" would make
// it 15, so the line ends there and the blank at the break is dropped. A word longer than the
// width has no blank to break at and is cut after 10 characters. The TAB after "a" goes to the
// next multiple of 8, which gives 7 blanks, not 8.
const TextCase TextCases[] = {
    {"crlf_lines", "one\ntwo\r\n", 60, true, "one\r\ntwo\r\n"},
    {"wrap_at_blanks", "the quick brown fox jumps", 10, true, "the quick\r\nbrown fox\r\njumps\r\n"},
    {"long_word_cut", "abcdefghijklmnop", 10, true, "abcdefghij\r\nklmnop\r\n"},
    {"blank_lines_kept", "a\n\nb", 60, true, "a\r\n\r\nb\r\n"},
    {"tabs_expanded", "a\tb", 60, true, "a       b\r\n"},
    {"trailing_blanks_dropped", "a   \n", 60, true, "a\r\n"},
    {"accents_and_boxes", "Café ╔═╗ ░▒▓ ½", 60, true, "Caf\x82 \xc9\xcd\xbb \xb0\xb1\xb2 \xab\r\n"},
    {"byte_order_mark_dropped", "\xEF\xBB\xBFhi", 60, true, "hi\r\n"},
    {"no_wrap_keeps_lines", "the quick brown fox", 10, false, "the quick brown fox\r\n"},
};

class TextFixture : public testing::TestWithParam<TextCase> {};

TEST_P(TextFixture, GivesTheLines) {
    const TextCase& c = GetParam();
    DetLayout layout;
    layout.width = c.width;
    layout.left = 1;
    layout.wrap = c.wrap;
    Report report;
    const std::string det = det_of(c.text, layout, report);
    EXPECT_TRUE(report.warnings.empty());
    // The fields start with rows, width, top and left of the window, then the attribute in decimal
    // (31 is 1Fh) and the bright flag. All but the width and left are the layout's defaults, so
    // changing a default changes this string.
    const std::string header = "15," + std::to_string(c.width) + ",5,1,31,0,0\r\n";
    // Must be an ASSERT: the substr on the next line throws when the document is shorter than its
    // header.
    ASSERT_EQ(det.substr(0, header.size()), header);
    EXPECT_EQ(det.substr(header.size()), c.expected);
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Text, TextFixture, testing::ValuesIn(TextCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Places count characters, not bytes: the euro sign takes three bytes but one column, so the arrow
// is column 4 and the stray FFh byte column 5. Each of the three gives one '?' and a warning of
// its own.
TEST(TextToDet, CharactersWithoutAFormBecomeQuestionMarksWithTheirPlace) {
    Report report;
    const std::string det = det_of("ok\nab\xe2\x82\xac→\xff", DetLayout{}, report);
    EXPECT_NE(det.find("ab???\r\n"), std::string::npos);
    // Stops here on a wrong count, since the lines below index the three warnings.
    ASSERT_EQ(report.warnings.size(), 3u);
    EXPECT_NE(report.warnings[0].find("line 2, column 3: U+20AC"), std::string::npos) << report.warnings[0];
    EXPECT_NE(report.warnings[1].find("U+2192"), std::string::npos);  // → is 1Ah, which ends a DOS text file
    EXPECT_NE(report.warnings[2].find("line 2, column 5: a byte that is not UTF-8; written as '?'"),
              std::string::npos)
        << report.warnings[2];
}

// Every look-alike range of more than one code point gives its glyph from
// its first code point to its last, both included.
TEST(Cp437LookAlike, EachRangeFromItsFirstToItsLastCodePoint) {
    const struct {
        char32_t first, last;
        // An int rather than a byte, because cp437_look_alike answers -1 where it has no
        // look-alike.
        int byte;
    } ranges[] = {
        {U'À', U'Ã', 'A'},  {U'Ê', U'Ë', 'E'},  {U'Ì', U'Ï', 'I'},  {U'Ò', U'Õ', 'O'},  {U'Ù', U'Û', 'U'},
        {U'‐', U'―', '-'},  {U'‘', U'‛', '\''}, {U'“', U'‟', '"'},  {U'†', U'‡', '+'},  {U'┄', U'┅', 0xC4},
        {U'┆', U'┇', 0xB3}, {U'┈', U'┉', 0xC4}, {U'┊', U'┋', 0xB3}, {U'┍', U'┏', 0xDA}, {U'┑', U'┓', 0xBF},
        {U'┕', U'┗', 0xC0}, {U'┙', U'┛', 0xD9}, {U'┝', U'┣', 0xC3}, {U'┥', U'┫', 0xB4}, {U'┭', U'┳', 0xC2},
        {U'┵', U'┻', 0xC1}, {U'┽', U'╋', 0xC5}, {U'╌', U'╍', 0xC4}, {U'╎', U'╏', 0xB3}, {U'▂', U'▃', 0xDC},
        {U'▆', U'▇', 0xDB}, {U'▉', U'▊', 0xDB}, {U'▍', U'▎', 0xDD}, {U'▖', U'▗', 0xDC}, {U'▛', U'▜', 0xDB},
        {U'★', U'☆', '*'},  {U'✓', U'✔', 0xFB}, {U'✗', U'✘', 'x'},
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(range.first));
        // The range's last code point is included, so an entry that ends one too early in the
        // table fails here.
        for (char32_t code_point = range.first; code_point <= range.last; ++code_point)
            EXPECT_EQ(cp437_look_alike(code_point), range.byte)
                << "U+" << std::hex << static_cast<unsigned>(code_point);
    }
    // Single code points at the ends of the table, and one between ranges.
    EXPECT_EQ(cp437_look_alike(U'¦'), '|');
    EXPECT_EQ(cp437_look_alike(U'❤'), 0x03);
    EXPECT_EQ(cp437_look_alike(U'¥'), -1) << "just before the first";
    EXPECT_EQ(cp437_look_alike(U'❥'), -1) << "just after the last";
    EXPECT_EQ(cp437_look_alike(U'Ä'), -1) << "just after À-Ã: a form of its own";
}

// Typographic quotes and dashes, as editors write them, become their plain
// kin, counted in one warning; what has no look-alike stays '?'.
TEST(TextToDet, TypographicMarksBecomeTheirPlainKin) {
    Report report;
    const std::string det = det_of("It\u2019s \u201Cquoted\u201D \u2014 here\u2026", DetLayout{}, report);
    EXPECT_NE(det.find("It's \"quoted\" - here?\r\n"), std::string::npos) << det;
    // The ellipsis has no look-alike and gets a warning with its code point. The apostrophe, two
    // quotes and dash share the second warning, hence its count of 4.
    ASSERT_EQ(report.warnings.size(), 2u);
    EXPECT_NE(report.warnings[0].find("U+2026"), std::string::npos) << report.warnings[0];
    EXPECT_EQ(report.warnings[1],
              "4 characters without a code page 437 form written as the glyph most like it");
}

// Even with wrap off and a width of 80, a line holds at most 79 characters: 200 become 79, 79 and
// 42. The cut is reported in one warning, not one for each piece.
TEST(TextToDet, NoLineIsLongerThanOneLineRead) {
    DetLayout layout;
    layout.width = 80;
    // A window 80 columns wide fits the screen only when it starts at column 1.
    layout.left = 1;
    layout.wrap = false;
    Report report;
    const std::string det = det_of(std::string(200, 'x'), layout, report);
    // Skips the header line, so only the text lines are compared.
    EXPECT_EQ(det.substr(det.find('\n') + 1),
              std::string(79, 'x') + "\r\n" + std::string(79, 'x') + "\r\n" + std::string(42, 'x') + "\r\n");
    EXPECT_EQ(report.warnings.size(), 1u);
}

TEST(TextToDet, HeaderCarriesTheLayout) {
    DetLayout layout;
    std::string error;
    ASSERT_TRUE(parse_window("12,60,4,11", layout, error));
    ASSERT_TRUE(parse_attribute("0x4E", layout.attribute, error));
    layout.bright = true;
    Report report;
    // Empty text is no error and gives the header alone. The attribute 4Eh is written as 78, and
    // bright as 1.
    EXPECT_EQ(det_of("", layout, report), "12,60,4,11,78,1,0\r\n");
}

TEST(TextToDet, RefusesWhatTheViewerCannotShow) {
    // The fields are rows, width, top and left. In "15,71,5,11" the last column would be 11 + 71 -
    // 1 = 81, past the screen's 80, and in "15,60,11,11" the last row would be 25, which is
    // refused too. Others have a zero, a missing field, words for numbers or too narrow a width.
    const char* windows[] = {"0,60,5,11", "15,60,11,11", "15,71,5,11", "15,60,5", "a,b,c,d", "15,4,5,11",
                             // Sums past the largest int (found by fuzzing the deck).
                             "8,2049638230,1,100000006", "2147483647,60,2147483647,11", "15,60,26,11",
                             "15,60,5,81"};
    for (const char* w : windows) {
        DetLayout layout;
        std::string error;
        EXPECT_FALSE(parse_window(w, layout, error)) << w;
        EXPECT_FALSE(error.empty());
    }
    int attribute = 0;
    std::string error;
    EXPECT_FALSE(parse_attribute("256", attribute, error));
    EXPECT_FALSE(parse_attribute("0xZZ", attribute, error));
    // A megabyte line wraps to more lines than a document holds.
    std::string det;
    Report report;
    // At 79 characters a line at most, 1,048,576 characters need over 13,000 lines, far past the
    // 3999 named in the error.
    EXPECT_FALSE(text_to_det(std::string(1 << 20, 'x'), DetLayout{}, det, report));
    EXPECT_NE(report.error.find("3999"), std::string::npos) << report.error;
}

TEST(Deck, ParsesDocumentsAndTheirOptions) {
    // Begins with an empty line on purpose: blank lines before the first document are accepted,
    // while words there are refused.
    const std::string deck =
        "\n"
        "=== art/title.ans window=10,40,3,5 attr=0x4F bright\n"
        "Hello\n"
        "\n"
        "=== night.bin row=260 col=81\n"
        "Night\n"
        "=== \"my art/the title.ans\" bright\n"
        "=== \"say \\\"hi\\\" \\\\ there.ans\"\n"
        "=== blocks.ans encoding=UTF-8\n";
    std::vector<DeckDocument> documents;
    Report report;
    ASSERT_TRUE(parse_deck(deck, DetLayout{}, documents, report)) << report.error;
    ASSERT_EQ(documents.size(), 5u);
    EXPECT_EQ(documents[0].art, "art/title.ans");
    EXPECT_EQ(documents[0].layout.rows, 10);
    EXPECT_EQ(documents[0].layout.attribute, 0x4F);
    EXPECT_TRUE(documents[0].bright_given);
    // The blank line before the next === line belongs to the text and is kept.
    EXPECT_EQ(documents[0].text, "Hello\n\n");
    // Each document starts from the layout passed in, so the window of 10 rows given to the first
    // does not carry over to the second.
    EXPECT_EQ(documents[1].layout.rows, 15);
    EXPECT_EQ(documents[0].row, 1);
    EXPECT_EQ(documents[0].column, 1);
    EXPECT_EQ(documents[0].encoding, ArtEncoding::detect);
    // Row and column are places in the art, not on the screen, so values past 25 and 80 are
    // accepted. They count from 1, and both are 1 when not given.
    EXPECT_EQ(documents[1].row, 260);
    EXPECT_EQ(documents[1].column, 81);
    EXPECT_EQ(documents[1].text, "Night\n");
    // Quoted names keep their blanks; \" and \\ stand for " and \.
    EXPECT_EQ(documents[2].art, "my art/the title.ans");
    EXPECT_TRUE(documents[2].bright_given);
    EXPECT_EQ(documents[3].art, "say \"hi\" \\ there.ans");
    EXPECT_EQ(documents[4].encoding, ArtEncoding::utf8);
    // The name is the document's number in two digits, then up to six capitals from the file name
    // without its folder, extension or punctuation, eight characters at most. When nothing is
    // left, as with "---.ans", DOC stands in.
    EXPECT_EQ(deck_name(1, "art/title.ans"), "01TITLE");
    EXPECT_EQ(deck_name(12, "my-long_picture.name.xb"), "12MYLONG");
    EXPECT_EQ(deck_name(3, "---.ans"), "03DOC");
    // A byte order mark, as some editors begin a UTF-8 file with, is no text.
    ASSERT_TRUE(parse_deck("\xEF\xBB\xBF=== a.ans\nHi\n", DetLayout{}, documents, report)) << report.error;
    // The vector still held five documents from the first deck, so a size of 1 also shows that
    // parse_deck replaces its contents instead of adding to them.
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].art, "a.ans");
}

// A line "--- notes" ends a document's text: what follows, up to the next
// === line, is its notes; anything else that looks like it stays text.
TEST(Deck, NotesAfterTheirLineUpToTheNextDocument) {
    struct NotesCase {
        const char* what;
        const char* deck;
        const char* text;   // of the first document
        const char* notes;  // of the first document
        // Left empty where the deck has one document; it is compared only when there is a second.
        const char* second_notes;
    };
    // Line ends are kept as the deck has them, CRLF included, and the last line needs none. Blanks
    // may follow "--- notes" but not come before it, and a second such line within the notes is
    // ordinary notes.
    const NotesCase cases[] = {
        {"notes up to the next document", "=== a.ans\nShown\n--- notes\nSay hello\n=== b.ans\nB\n", "Shown\n",
         "Say hello\n", ""},
        {"notes at the deck's end", "=== a.ans\nShown\n--- notes\nLast\nwords", "Shown\n", "Last\nwords", ""},
        {"a CRLF deck and blanks after the line", "=== a.ans\r\nShown\r\n--- notes  \r\nSay\r\n", "Shown\r\n",
         "Say\r\n", ""},
        {"no text, notes only", "=== a.ans\n--- notes\nOnly notes\n", "", "Only notes\n", ""},
        {"a second notes line is part of the notes", "=== a.ans\n--- notes\none\n--- notes\ntwo\n", "",
         "one\n--- notes\ntwo\n", ""},
        {"other dashes are text", "=== a.ans\n--- note\n ---  notes\n----\n", "--- note\n ---  notes\n----\n",
         "", ""},
        {"each document its own", "=== a.ans\n--- notes\nA\n=== b.ans\nB\n--- notes\nfor B\n", "", "A\n",
         "for B\n"},
    };
    for (const NotesCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DeckDocument> documents;
        Report report;
        ASSERT_TRUE(parse_deck(c.deck, DetLayout{}, documents, report)) << report.error;
        // Index 0 exists whenever parse_deck succeeds, because a deck without documents is
        // refused.
        EXPECT_EQ(documents[0].text, c.text);
        EXPECT_EQ(documents[0].notes, c.notes);
        if (documents.size() > 1) {
            EXPECT_EQ(documents[1].notes, c.second_notes);
        }
    }
}

TEST(Deck, BadLinesNameTheirLine) {
    const struct {
        std::string deck;
        const char* reason;
    } cases[] = {
        {"words first\n=== a.ans\n", "line 1: text before"},
        {"===\n", "line 1: === must be followed"},
        {"=== \"\" bright\n", "line 1: === must be followed"},
        {"=== a.ans\n=== b.ans colour=3\n", "line 2: \"colour=3\""},
        {"=== a.ans window=1,2\n", "line 1: the window"},
        {"=== a.ans row=0\n", "line 1: row= takes"},
        {"=== a.ans col=x\n", "line 1: col= takes"},
        {"=== a.ans encoding=latin1\n", "line 1: the encoding is cp437 or utf-8"},
        {"=== my art.ans window=5,40,3,5\n",
         "line 1: \"art.ans\" is no option; an art file name with blanks goes in double quotes: "
         "=== \"my art.ans\""},
        {"=== \"my art.ans window=5,40,3,5\n", "line 1: the quoted art file name has no closing \""},
        {"", "no document"},
        // A NUL would cut the name the file is opened by, while the rest
        // after it chose the format (art/plain.ans<NUL>.bin read as .BIN).
        {std::string("=== a.ans\nHi\n=== art/plain.ans\0.bin\n", 36),
         "line 3: the document line holds a NUL byte, which no file name can"},
        {std::string("=== \"my\0art.ans\"\n", 17), "line 1: the document line holds a NUL byte"},
        {std::string("=== a.ans attr=\0\n", 17), "line 1: the document line holds a NUL byte"},
    };
    for (const auto& c : cases) {
        std::vector<DeckDocument> documents;
        Report report;
        EXPECT_FALSE(parse_deck(c.deck, DetLayout{}, documents, report)) << c.deck;
        // Only part of the message is compared, but it includes the line number, counted from 1
        // over the whole deck.
        EXPECT_NE(report.error.find(c.reason), std::string::npos) << report.error;
    }
    std::string many;
    // One document more than the 60 that the error must name.
    for (int n = 0; n < 61; ++n) many += "=== a.ans\n";
    std::vector<DeckDocument> documents;
    Report report;
    EXPECT_FALSE(parse_deck(many, DetLayout{}, documents, report));
    EXPECT_NE(report.error.find("60"), std::string::npos);
}

}  // namespace
