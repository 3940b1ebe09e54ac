// The show's words as the page holds them: each document's text through the
// code page 437 chart as the viewer holds it, HTML escaping, and the title
// and description taken from the first document.
#include <gtest/gtest.h>

#include <string>

#include "files/files.hpp"
#include "run/show_html.hpp"
#include "test_support.hpp"

TEST(ShowTextHtml, ADocumentsTextIsItsLinesThroughTheChart) {
    struct Case {
        const char* name;
        std::string file;
        std::string text;
    };
    const Case cases[] = {
        {"lines, DOS line ends", "2,20,1,1,7,0,0\r\nHello.\r\n\r\n  Indented.\r\n", "Hello.\n\n  Indented."},
        {"trailing blanks and blank lines left out", "2,20,1,1,7,0,0\nend   \n\n\n", "end"},
        {"glyphs of the chart", "2,20,1,1,7,0,0\n\xC9\xCD\xBB \x03 caf\x82 \xE1\x01\n", "╔═╗ ♥ café ß☺"},
        // The loader reads a line 80 characters at a time; the page holds
        // the line whole, and its style wraps it at a blank.
        {"a line longer than 80 characters, whole",
         "2,20,1,1,7,0,0\n" + std::string(70, 'x') + " wrapped here\nnext\n",
         std::string(70, 'x') + " wrapped here\nnext"},
        {"an 80-column line: no blank line after it",
         "2,20,1,1,7,0,0\r\n" + std::string(80, 'x') + "\r\nnext\r\n", std::string(80, 'x') + "\nnext"},
        {"a 79-column line before CR LF", "2,20,1,1,7,0,0\r\n" + std::string(79, 'x') + "\r\nnext\r\n",
         std::string(79, 'x') + "\nnext"},
        {"a byte 1Ah ends the text", "2,20,1,1,7,0,0\nshown\n\x1Ahidden\n", "shown"},
        {"markup stays text here, escaped later", "1,20,1,1,7,0,0\n<b>&</b>\n", "<b>&</b>"},
        {"a window of more rows than the text", "9,20,1,1,7,0,0\none\n", "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(load_text_document(dir.write("DOC.DET", c.file).c_str()), 1);
        EXPECT_EQ(line_table_text(), c.text);
        release_line_table();
    }
}

TEST(ShowTextHtml, EscapingLeavesNoMarkup) {
    std::string out = "<p>";
    append_html_escaped(out, "a<b>&\"c'd\" \u2665");
    EXPECT_EQ(out, "<p>a&lt;b&gt;&amp;&quot;c&#39;d&quot; \u2665");
    out.clear();
    append_text_section(out, 3, "N<1>", "line 1\n</pre><script>");
    EXPECT_EQ(out,
              "<section id=\"korvex-text-3\"><h2>N&lt;1&gt;</h2><pre>line 1\n&lt;/pre&gt;&lt;script&gt;</pre>"
              "</section>\n");
}

TEST(ShowTextHtml, TheTitleIsTheFirstLineWithACharacterElseTheName) {
    EXPECT_EQ(default_title("\n   \n   Welcome to the show.\nNext line", "1TITLE"), "Welcome to the show.");
    EXPECT_EQ(default_title("Top line\n", "1TITLE"), "Top line");
    EXPECT_EQ(default_title("", "1TITLE"), "1TITLE");
    EXPECT_EQ(default_title("\n\n", "1TITLE"), "1TITLE");
}

TEST(ShowTextHtml, TheDescriptionIsTheFirstTextsWordsCutAtAWord) {
    EXPECT_EQ(page_description("  Two   lines\n\nof  text.  "), "Two lines of text.");
    // 40 words of four characters and a blank: cut after the 32nd word, the
    // last whole one within 160 characters.
    std::string words;
    for (int k = 0; k < 40; ++k) words += "word ";
    std::string expected;
    for (int k = 0; k < 32; ++k) expected += k == 0 ? "word" : " word";
    EXPECT_EQ(page_description(words), expected + "\u2026");
    // Characters, not bytes, are counted: 160 two-byte letters stand whole.
    std::string letters;
    for (int k = 0; k < 160; ++k) letters += "\u00e9";
    EXPECT_EQ(page_description(letters), letters);
    // One word longer than the limit is cut inside it.
    EXPECT_EQ(page_description(std::string(200, 'x')), std::string(160, 'x') + "\u2026");
}
