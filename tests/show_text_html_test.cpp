// The show's words as the page holds them: each document's text through the
// code page 437 chart as the viewer holds it, HTML escaping, and the title
// and description taken from the first document.
#include <gtest/gtest.h>

#include <filesystem>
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

// The page korvex --html writes: every file its show carries decodes to the
// show's file byte for byte, in the show's order; a name with '<' (the start
// of a comment, a tag) never stands raw in the script element that holds the
// JSON, where the HTML parser would read it.
TEST(ShowHtml, ThePageCarriesEachFileOfTheShowAsItIs) {
    const std::string korvex = KORVEX_PROGRAM;
    if (!std::filesystem::exists(korvex.substr(0, korvex.rfind('/') + 1) + "korvex-player.html"))
        GTEST_SKIP() << "the browser player is not built here";
    TempDir dir;
    const std::string samples = std::string(KORVEX_SOURCE_DIR) + "/samples/";
    const struct {
        const char* from;
        const char* name;
    } documents[] = {{"1TITLE", "1<!--<script>"}, {"3NIGHT", "2 night"}};
    for (const auto& document : documents)
        for (const char* extension : {".DEB", ".DET"})
            dir.write(std::string(document.name) + extension, file_text(samples + document.from + extension));
    const std::string page = dir.path + "/show.html";
    const RunResult run = run_program(korvex, {"--html=" + page, dir.path + "/*"});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const std::string html = file_text(page);
    const std::string opening = "id=\"korvex-show\">";
    const std::size_t start = html.find(opening);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = html.find("</script>", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(html.substr(start + opening.size(), end - start - opening.size()).find('<'), std::string::npos)
        << "a '<' stands raw in the show's JSON";

    const auto files = page_show_files(page);
    ASSERT_EQ(files.size(), 4u);
    std::size_t n = 0;
    for (const auto& document : documents)
        for (const char* extension : {".DEB", ".DET"}) {
            SCOPED_TRACE(files[n].first);
            const std::string name = std::string(document.name) + extension;
            EXPECT_EQ(files[n].first.substr(files[n].first.rfind('/') + 1), name);
            EXPECT_EQ(files[n].second, file_text(dir.path + "/" + name));
            ++n;
        }
}
