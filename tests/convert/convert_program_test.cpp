// The whole program: each conversion by its extensions, --split, --info,
// the deck (whole or not at all), standard output, and bad input giving one
// message, a non-zero exit and no OUT.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "convert/convert_options.hpp"
#include "convert_test_support.hpp"
#include "korvex_version.hpp"

namespace {

TEST(Program, ConvertsEachKindByItsExtensions) {
    const std::string d = scratch_directory();
    write_all(d + "/pic.ANS", "\x1b[1;33;44mHi\r\n");
    ASSERT_EQ(run_convert(d + "/pic.ANS " + d + "/pic.deb").exit_code, 0);
    const std::string deb = read_all(d + "/pic.deb");
    ASSERT_EQ(deb.size(), 4007u);
    EXPECT_EQ(deb.substr(7, 4), "H\x1ei\x1e");
    ASSERT_EQ(run_convert(d + "/pic.deb " + d + "/back.ans").exit_code, 0);
    ASSERT_EQ(run_convert(d + "/back.ans " + d + "/back.DEB").exit_code, 0);
    EXPECT_EQ(read_all(d + "/back.DEB"), deb);
    ASSERT_EQ(run_convert(d + "/pic.deb " + d + "/back.bin").exit_code, 0);
    ASSERT_EQ(run_convert(d + "/back.bin " + d + "/back2.deb").exit_code, 0);
    EXPECT_EQ(read_all(d + "/back2.deb"), deb);
    ASSERT_EQ(run_convert(d + "/pic.deb " + d + "/pic.txt").exit_code, 0);
    EXPECT_EQ(read_all(d + "/pic.txt").substr(0, 3), "Hi\n");
    write_all(d + "/words.md", "Grüße\n");
    ASSERT_EQ(run_convert("--window=10,40,3,5 --attr=0x4F --bright " + d + "/words.md " + d + "/words.DET")
                  .exit_code,
              0);
    EXPECT_EQ(read_all(d + "/words.DET"),
              "10,40,3,5,79,1,0\r\nGr\x81\xe1"
              "e\r\n");
}

TEST(Program, SplitsATallPicture) {
    const std::string d = scratch_directory();
    std::string tall;
    for (int row = 1; row <= 60; ++row) tall += std::to_string(row) + "\r\n";
    write_all(d + "/tall.asc", tall);
    ASSERT_EQ(run_convert("--split " + d + "/tall.asc " + d + "/T.DEB").exit_code, 0);
    EXPECT_EQ(read_all(d + "/T01.DEB").substr(7, 1), "1");
    EXPECT_EQ(read_all(d + "/T02.DEB").substr(7, 4), "2\a6\a");
    EXPECT_EQ(read_all(d + "/T03.DEB").substr(7, 4), "5\a1\a");
    EXPECT_FALSE(file_exists(d + "/T04.DEB"));
    ASSERT_EQ(run_convert("--row=30 " + d + "/tall.asc " + d + "/R.DEB").exit_code, 0);
    EXPECT_EQ(read_all(d + "/R.DEB").substr(7, 4), "3\a0\a");
}

// Values as the next word, "--" before a file whose name starts with '-',
// the version the build gives, every option in the help.
TEST(Program, CommandLineForms) {
    const std::string d = scratch_directory();
    std::string tall;
    for (int row = 1; row <= 60; ++row) tall += std::to_string(row) + "\r\n";
    write_all(d + "/-tall.asc", tall);
    const std::string in_d = "cd '" + d + "' && " + KORVEX_CONVERT;
    ASSERT_EQ(std::system((in_d + " --row 30 -- -tall.asc R.DEB").c_str()), 0);
    EXPECT_EQ(read_all(d + "/R.DEB").substr(7, 4), "3\a0\a");
    ASSERT_EQ(std::system((in_d + " -V >version && " + KORVEX_CONVERT + " --help >help").c_str()), 0);
    EXPECT_EQ(read_all(d + "/version"), "korvex-convert " + std::string(KorvexVersion) + "\n");
    const std::string help = read_all(d + "/help");
    for (const OptionRow& row : ConvertOptions) {
        const std::string listed = (row.letter != 0 ? std::string("\n  -") + row.letter + ", --" : "\n  --") +
                                   row.name + (row.value != nullptr ? "=" : " ");
        EXPECT_NE(help.find(listed), std::string::npos) << listed;
    }
    std::istringstream lines(help);  // each line fits an 80-column terminal
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

// The standard output of korvex-convert --info FILE, FILE written first.
std::string info_of(const std::string& name, const std::string& bytes, const std::string& options = "") {
    const std::string d = scratch_directory();
    write_all(d + "/" + name, bytes);
    const std::string command = std::string(KORVEX_CONVERT) + " " + options + " --info " + d + "/" + name +
                                " >" + d + "/out 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
    const std::string out = read_all(d + "/out");
    // The file: line names the scratch directory; the rest is the same each run.
    const std::size_t line_end = out.find('\n');
    return line_end == std::string::npos ? out : out.substr(line_end + 1);
}

TEST(Program, InfoShowsSauce) {
    const std::string body = "\x1b[5;44mA\r\n\x1b[0mB";
    const std::string ansi = body + "\x1a" + sauce_comments({"first comment", "second"}) +
                             sauce_record({.flags = 1,
                                           .comments = 2,
                                           .file_size = static_cast<std::uint32_t>(body.size()),
                                           .title = "Own Title",
                                           .author = "Someone",
                                           .group = "Some Group",
                                           .date = "20240229",
                                           .font = "IBM VGA"});
    // An XBin asks for bright backgrounds in its header; its SAUCE record has no say in that.
    const std::string xbin =
        std::string("XBIN\x1a\x02\x00\x01\x00\x10\x08", 11) + "A\xc1" + "B\x07" + "\x1a" +
        sauce_record({.data_type = 6, .file_type = 0, .width = 2, .height = 1, .title = "Logo"});
    const struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"own.ans", ansi,
         "format:   ANSI\n"
         "encoding: code page 437 (detected)\n"
         "reading:  as DOS's ANSI.SYS reads it (from the encoding)\n"
         "size:     80 x 2 cells, 1 screen\n"
         "colours:  bright backgrounds (iCE)\n"
         "title:    Own Title\n"
         "author:   Someone\n"
         "group:    Some Group\n"
         "date:     20240229\n"
         "font:     IBM VGA\n"
         "comment:  first comment\n"
         "comment:  second\n"},
        {"own.xb", xbin,
         "format:   XBin\n"
         "size:     2 x 1 cells, 1 screen\n"
         "colours:  bright backgrounds (iCE)\n"
         "title:    Logo\n"
         "author:   Author\n"
         "group:    Group\n"
         "date:     19960801\n"},
        {"plain.asc", "hello",
         "format:   ANSI\n"
         "encoding: code page 437 (detected)\n"
         "reading:  as DOS's ANSI.SYS reads it (from the encoding)\n"
         "size:     80 x 1 cells, 1 screen\n"
         "colours:  blinking\n"
         "SAUCE:    none\n"},
        {"blocks.ans", "\x1b[31m██▓▒░\r\n",
         "format:   ANSI\n"
         "encoding: UTF-8 (detected)\n"
         "reading:  as a terminal reads it (from the encoding)\n"
         "size:     80 x 1 cells, 1 screen\n"
         "colours:  blinking\n"
         "SAUCE:    none\n"},
        // Wide art: --split makes 3 columns of screens in each of 2 rows.
        {"wide.bin", std::string(170 * 2 * 30, '\xb1') + sauce_record({.data_type = 5, .file_type = 85}),
         "format:   BIN\n"
         "size:     170 x 30 cells, 6 screens\n"
         "colours:  blinking\n"
         "title:    Title\n"
         "author:   Author\n"
         "group:    Group\n"
         "date:     19960801\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(info_of(c.name, c.bytes), c.expected) << c.name;
}

// UTF-8 art as its glyphs, found or asked for; code page 437 when asked.
TEST(Program, ReadsUtf8ArtAsItsGlyphs) {
    const std::string d = scratch_directory();
    write_all(d + "/blocks.ans", "\x1b[1;33;44m█▓▒░\x1b[0m┏━€");
    const struct {
        const char* options;
        std::string cells;    // the first cells' characters
        const char* warning;  // "" for none
    } cases[] = {
        {"", "\xdb\xb2\xb1\xb0\xda\xc4?", "2 drawn as the glyph most like it, 1 as '?'"},
        {"--encoding=utf-8", "\xdb\xb2\xb1\xb0\xda\xc4?", "2 drawn as the glyph most like it, 1 as '?'"},
        {"--encoding=cp437", "\xe2\x96\x88\xe2\x96\x93\xe2", ""},
    };
    for (const auto& c : cases) {
        const ProgramRun run =
            run_convert(std::string(c.options) + " " + d + "/blocks.ans " + d + "/OUT.DEB");
        ASSERT_EQ(run.exit_code, 0) << c.options << ": " << run.error;
        const std::string deb = read_all(d + "/OUT.DEB");
        std::string cells;
        for (std::size_t n = 0; n < c.cells.size(); ++n) cells += deb[7 + 2 * n];
        EXPECT_EQ(cells, c.cells) << c.options;
        EXPECT_EQ(deb[8], '\x1e') << c.options;  // yellow on blue, as the escape sequence asks
        if (std::string_view(c.warning).empty()) {
            EXPECT_EQ(run.error, "") << c.options;
        } else {
            EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
            EXPECT_NE(run.error.find(c.warning), std::string::npos) << run.error;
        }
    }
}

// A lone 80h (a continuation byte with no lead byte): under --encoding=utf-8
// one '?' said in the warning, with what follows drawn as it is; found
// alone, the art is not UTF-8 and 80h is code page 437's Ç.
TEST(Program, ALone80hUnderUtf8IsOneQuestionMark) {
    const std::string d = scratch_directory();
    write_all(d + "/lone.ans",
              "A\x80"
              "B");
    const struct {
        const char* options;
        const char* cells;
        const char* warning;  // "" for none
    } cases[] = {
        {"--encoding=utf-8", "A?B", "the art is UTF-8: 1 byte not UTF-8, drawn as '?'"},
        {"",
         "A\x80"
         "B",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun run = run_convert(std::string(c.options) + " " + d + "/lone.ans " + d + "/L.DEB");
        ASSERT_EQ(run.exit_code, 0) << run.error;
        const std::string deb = read_all(d + "/L.DEB");
        EXPECT_EQ((std::string{deb[7], deb[9], deb[11], deb[13]}), std::string(c.cells) + " ");
        if (std::string_view(c.warning).empty())
            EXPECT_EQ(run.error, "");
        else
            EXPECT_NE(run.error.find(c.warning), std::string::npos) << run.error;
    }
}

// --ansi chooses the rules whatever the encoding, --info says which were used,
// and what was skipped or approximated is one warning.
TEST(Program, ReadsAnsiByTheRulesAsked) {
    const std::string d = scratch_directory();
    // A full line, then CR LF: a terminal's cursor waits at the last column.
    write_all(d + "/full.ans", "\x1b]0;title\x07\x1b[38;5;202m" + std::string(80, '\xdb') + "\r\nY");
    const struct {
        const char* options;
        int y_row;  // 1-based
        const char* reading;
    } cases[] = {
        {"", 3, "reading:  as DOS's ANSI.SYS reads it (from the encoding)"},
        {"--ansi=terminal", 2, "reading:  as a terminal reads it (as --ansi asks)"},
        {"--ansi=dos", 3, "reading:  as DOS's ANSI.SYS reads it (as --ansi asks)"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_convert(std::string(c.options) + " " + d + "/full.ans " + d + "/OUT.DEB");
        ASSERT_EQ(run.exit_code, 0) << c.options << ": " << run.error;
        EXPECT_NE(
            run.error.find("1 colour beyond the VGA's 16 drawn as the nearest of them; 1 control string "
                           "(OSC) skipped"),
            std::string::npos)
            << run.error;
        const std::string deb = read_all(d + "/OUT.DEB");
        EXPECT_EQ(deb[7 + (c.y_row - 1) * 160], 'Y') << c.options;
        EXPECT_EQ(deb[8], '\x0c') << c.options;  // 202 (ff5f00) drawn as light red
        const std::string info = info_of("full.ans", read_all(d + "/full.ans"), c.options);
        EXPECT_NE(info.find(c.reading), std::string::npos) << info;
    }
    const ProgramRun bad = run_convert("--ansi=vt100 " + d + "/full.ans " + d + "/OUT.DEB");
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.error.find("the ANSI rules are dos or terminal, not \"vt100\""), std::string::npos)
        << bad.error;
}

// Wide art from a column on, and --split cutting it row band by row band, each left to right.
TEST(Program, CutsWideArtByColumns) {
    const std::string d = scratch_directory();
    // 170 columns, 30 rows: each cell's character is its column's letter (A from column 1, B from 81, ...).
    std::string cells;
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 170; ++column) {
            cells += static_cast<char>('A' + column / 80 + (row >= 25 ? 3 : 0));
            cells += '\x07';
        }
    write_all(d + "/wide.bin", cells + sauce_record({.data_type = 5, .file_type = 85}));
    const ProgramRun one = run_convert("--col=81 " + d + "/wide.bin " + d + "/C.DEB");
    ASSERT_EQ(one.exit_code, 0) << one.error;
    EXPECT_EQ(read_all(d + "/C.DEB")[7], 'B');
    EXPECT_NE(one.error.find("170 columns wide; the screen image shows 81-160"), std::string::npos)
        << one.error;
    ASSERT_EQ(run_convert("--col=161 --row=26 " + d + "/wide.bin " + d + "/R.DEB").exit_code, 0);
    const std::string corner = read_all(d + "/R.DEB");
    EXPECT_EQ(corner.substr(7, 2), "F\x07");
    EXPECT_EQ(corner.substr(7 + 20, 2), " \x07");       // past column 170
    EXPECT_EQ(corner.substr(7 + 5 * 160, 2), " \x07");  // past row 30

    // The picture's last column and last row may start a screen; one past them is refused.
    const struct {
        const char* options;
        int exit_code;
        const char* cells;  // columns 1 and 2 of row 1, column 1 of row 2
        const char* error;  // "" for none
    } edges[] = {
        {"--col=170", 0, "C C", ""},
        {"--row=30", 0, "DD ", ""},
        {"--col=170 --row=30", 0, "F  ", ""},
        {"--col=171", 1, "", "--col=171 is past the picture's 170 columns"},
        {"--row=31", 1, "", "--row=31 is past the picture's 30 rows"},
    };
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.options);
        std::remove((d + "/E.DEB").c_str());
        const ProgramRun run = run_convert(std::string(edge.options) + " " + d + "/wide.bin " + d + "/E.DEB");
        EXPECT_EQ(run.exit_code, edge.exit_code) << run.error;
        if (edge.exit_code != 0) {
            EXPECT_NE(run.error.find(edge.error), std::string::npos) << run.error;
            EXPECT_FALSE(file_exists(d + "/E.DEB"));
            continue;
        }
        const std::string deb = read_all(d + "/E.DEB");
        ASSERT_EQ(deb.size(), 4007u);
        EXPECT_EQ((std::string{deb[7], deb[9], deb[7 + 160]}), edge.cells);
    }

    const ProgramRun split = run_convert("--split " + d + "/wide.bin " + d + "/S.DEB");
    ASSERT_EQ(split.exit_code, 0) << split.error;
    EXPECT_EQ(split.error, "");
    const char first[] = "ABCDEF";
    for (int n = 1; n <= 6; ++n) {
        const std::string deb = read_all(d + "/S0" + std::to_string(n) + ".DEB");
        ASSERT_EQ(deb.size(), 4007u) << n;
        EXPECT_EQ(deb[7], first[n - 1]) << n;
    }
    EXPECT_FALSE(file_exists(d + "/S07.DEB"));
    ASSERT_EQ(run_convert("--split --col=100 " + d + "/wide.bin " + d + "/T.DEB").exit_code, 0);
    // Columns 100-170 fit one screen's width: one screen in each band.
    EXPECT_EQ(read_all(d + "/T01.DEB")[7], 'B');
    EXPECT_EQ(read_all(d + "/T02.DEB")[7], 'E');
    EXPECT_FALSE(file_exists(d + "/T03.DEB"));
}

// A SAUCE record counting more bytes than stand before it: the picture is what is there.
TEST(Program, TakesArtWhoseSauceSizeIsTooLarge) {
    const std::string d = scratch_directory();
    write_all(d + "/lf.ans", "AB\nCD\x1a" + sauce_record({.file_size = 5980}));
    const ProgramRun run = run_convert(d + "/lf.ans " + d + "/OUT.DEB");
    ASSERT_EQ(run.exit_code, 0) << run.error;
    EXPECT_EQ(read_all(d + "/OUT.DEB").substr(7 + 160, 4), "C\aD\a");
    EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
    EXPECT_NE(run.error.find(
                  "warning: the SAUCE record says the picture is 5980 bytes, but only 6 stand before it"),
              std::string::npos)
        << run.error;
}

TEST(Program, BuildsADeck) {
    const std::string d = scratch_directory();
    write_all(d + "/title.ans", "\x1b[44m\x1b[2JTitle");
    // Cells 160 columns wide whose SAUCE record asks for iCE colours.
    write_all(d + "/wide.bin", std::string(160 * 2 * 3, '\xdb') + "\x1a" +
                                   sauce_record({.data_type = 5, .file_type = 80, .flags = 1}));
    write_all(d + "/deck.txt",
              "=== title.ans window=5,40,3,5\nFirst words.\n=== wide.bin col=81\nSecond → ?\n");
    const ProgramRun run = run_convert(d + "/deck.txt " + d + "/show");
    ASSERT_EQ(run.exit_code, 0) << run.error;
    EXPECT_EQ(read_all(d + "/show/01TITLE.DEB").size(), 4007u);
    EXPECT_EQ(read_all(d + "/show/01TITLE.DET"), "5,40,3,5,31,0,0\r\nFirst words.\r\n");
    EXPECT_EQ(read_all(d + "/show/02WIDE.DEB").size(), 4007u);
    // The picture wants bright backgrounds; the arrow has no place in a text document; the
    // window, given by no line, fits the one line in the middle of the default one.
    EXPECT_EQ(read_all(d + "/show/02WIDE.DET"), "1,10,12,36,31,1,0\r\nSecond ? ?\r\n");
    // The picture is wider than a screen: the warning names the columns col= shows.
    EXPECT_NE(
        run.error.find("wide.bin: warning: the picture is 160 columns wide; the screen image shows 81-160"),
        std::string::npos)
        << run.error;
    EXPECT_NE(run.error.find("line 4, column 8: U+2192"), std::string::npos) << run.error;
}

// A document's notes go into NAME.DEN beside its screen image, never into
// its text; a document without notes gets no .DEN; a notes file the deck no
// longer writes is refused as a stale document is, and --replace removes it.
TEST(Program, DeckNotesGoBesideTheShow) {
    const std::string d = scratch_directory();
    write_all(d + "/title.ans", "\x1b[44m\x1b[2JTitle");
    write_all(d + "/deck.txt",
              "=== title.ans\nFirst words.\n--- notes\nSay hello to the room.\n=== title.ans\nSecond\n");
    ProgramRun run = run_convert(d + "/deck.txt " + d + "/show");
    ASSERT_EQ(run.exit_code, 0) << run.error;
    EXPECT_EQ(read_all(d + "/show/01TITLE.DET").find("Say hello"), std::string::npos);
    EXPECT_NE(read_all(d + "/show/01TITLE.DET").find("First words."), std::string::npos);
    EXPECT_EQ(read_all(d + "/show/01TITLE.DEN"), "Say hello to the room.\n");
    EXPECT_FALSE(std::filesystem::exists(d + "/show/02TITLE.DEN"));

    write_all(d + "/deck.txt", "=== title.ans\nFirst words.\n=== title.ans\nSecond\n");
    run = run_convert(d + "/deck.txt " + d + "/show");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.error.find("01TITLE.DEN"), std::string::npos) << run.error;
    EXPECT_EQ(read_all(d + "/show/01TITLE.DEN"), "Say hello to the room.\n");
    run = run_convert("--replace " + d + "/deck.txt " + d + "/show");
    ASSERT_EQ(run.exit_code, 0) << run.error;
    EXPECT_FALSE(std::filesystem::exists(d + "/show/01TITLE.DEN"));
}

TEST(Program, BadInputGivesOneMessageAndNoOutput) {
    const std::string d = scratch_directory();
    write_all(d + "/empty.ans", "");
    write_all(d + "/short.deb", std::string(100, 'x'));
    write_all(d + "/bad.xb", std::string("XBIN\x1a\x50\x00\x19\x00\x10\x04", 11) +
                                 "\x3f"
                                 "A");
    write_all(d + "/escapes.ans", std::string(10 * 1024 * 1024, '\x1b'));
    write_all(d + "/long.txt", std::string(1 << 20, 'y'));
    write_all(d + "/lying.ans",
              "AB" + std::string("SAUCE00") + std::string(97, ' ') + "\xc8" + std::string(23, '\0'));
    write_all(d + "/deck.txt", "=== missing.ans\n");
    write_all(d + "/narrow.ans", "AB");
    write_all(d + "/deck_col.txt", "=== narrow.ans col=200\n");
    write_all(d + "/deck_encoding.txt", "=== narrow.ans encoding=ebcdic\n");
    const struct {
        std::string arguments;
        std::string out;
        const char* reason;
        int exit_code;
    } cases[] = {
        {d + "/none.ans " + d + "/o.deb", d + "/o.deb", "No such file", 1},
        {d + "/empty.ans " + d + "/o.deb", d + "/o.deb", "empty", 1},
        {d + "/short.deb " + d + "/o.ans", d + "/o.ans", "only 100", 1},
        {d + "/bad.xb " + d + "/o.deb", d + "/o.deb", "at byte 11", 1},
        {d + "/escapes.ans " + d + "/o.deb", d + "/o.deb", "larger than 4 MiB", 1},
        {d + "/long.txt " + d + "/o.det", d + "/o.det", "3999", 1},
        {d + "/lying.ans " + d + "/o.deb", d + "/o.deb", "comment lines", 1},
        {d + "/deck.txt " + d + "/show", d + "/show", "missing.ans", 1},
        {d + "/empty.ans " + d + "/o.png", d + "/o.png", "cannot make", 2},
        {d + "/empty.ans " + d + "/o.det", d + "/o.det", "text document", 2},
        {"--window=30,60,5,11 " + d + "/long.txt " + d + "/o.det", d + "/o.det", "does not fit", 2},
        {"--frobnicate a.ans b.deb", d + "/o.deb", "unknown option", 2},
        {"--col=0 " + d + "/short.deb " + d + "/o.deb", d + "/o.deb", "--col takes", 2},
        {"--col=81 " + d + "/narrow.ans " + d + "/o.deb", d + "/o.deb",
         "--col=81 is past the picture's 80 columns", 1},
        {"--encoding=latin1 " + d + "/narrow.ans " + d + "/o.deb", d + "/o.deb", "cp437 or utf-8", 2},
        {d + "/deck_col.txt " + d + "/show", d + "/show", "line 1: col=200 is past the picture's 80 columns",
         1},
        {d + "/deck_encoding.txt " + d + "/show", d + "/show", "line 1: the encoding is cp437 or utf-8", 1},
        {d + "/empty.ans " + d + "/o.deb --row", d + "/o.deb", "--row needs the picture's first row shown",
         2},
        {"--window= " + d + "/long.txt " + d + "/o.det", d + "/o.det", "--window needs ROWS,WIDTH,TOP,LEFT",
         2},
        {"--split=2 " + d + "/empty.ans " + d + "/o.deb", d + "/o.deb", "--split takes no value", 2},
        {d + "/narrow.ans ''", d + "/o.deb", "OUT is an empty name", 2},
        // OUT without an extension is a deck's folder; art there is a name without its extension.
        {d + "/narrow.ans " + d + "/picture", d + "/picture",
         "narrow.ans is art, not a deck file: give OUT an extension (picture.deb)", 2},
        {d + "/short.deb " + d + "/picture", d + "/picture", "short.deb is a screen image, not a deck file",
         2},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_convert(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << ": " << run.error;
        EXPECT_NE(run.error.find(c.reason), std::string::npos) << c.arguments << ": " << run.error;
        EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n') - (c.exit_code == 2 ? 1 : 0), 1)
            << run.error;
        EXPECT_FALSE(file_exists(c.out)) << c.out;
    }
    // No temporary file or folder (a hidden .korvex-...) is left behind either.
    EXPECT_EQ(std::system(("! ls -A " + d + " | grep -q '^\\.korvex-'").c_str()), 0);
}

}  // namespace

// A name or a SAUCE text holding control bytes cannot drive the terminal
// the messages and --info are shown on: names are escaped as korvex escapes
// them, SAUCE text is shown as its code page 437 glyphs.
TEST(Program, ControlBytesInNamesAndSauceReachNoTerminal) {
    const std::string d = scratch_directory();
    // A field is padded with blanks to its width.
    const auto field = [](std::string text, std::size_t width) {
        text.resize(width, ' ');
        return text;
    };
    const std::string sauce = "SAUCE00" + field("Evil\x1b]0;owned\x07title", 35) + field("Artist", 20) +
                              field("Group", 20) + "20261223" + std::string(4, '\0') + "\x01\x01" +
                              std::string("\x50\x00\x19\x00", 4) + std::string(28, '\0');
    ASSERT_EQ(sauce.size(), 128u);
    write_all(d + "/evil.ans", "AB\x1a" + sauce);
    write_all(d + "/n\x1b[31m.ans", "AB");

    const ProgramRun wrong_kind = run_convert("'" + d + "/n\x1b[31m.ans' " + d + "/o.png");
    EXPECT_EQ(wrong_kind.exit_code, 2);
    EXPECT_EQ(wrong_kind.error.find('\x1b'), std::string::npos) << wrong_kind.error;
    EXPECT_NE(wrong_kind.error.find("$'" + d + "/n\\033[31m.ans'"), std::string::npos) << wrong_kind.error;

    const std::string command = std::string(KORVEX_CONVERT) + " --info " + d + "/evil.ans >" + d + "/out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string info = read_all(d + "/out");
    EXPECT_EQ(info.find('\x1b'), std::string::npos) << info;
    EXPECT_EQ(info.find('\x07'), std::string::npos) << info;
    EXPECT_NE(info.find("Evil\u2190]0;owned\u2022title"), std::string::npos) << info;
}

namespace {

// Every entry of a directory, hidden ones too, with its bytes.
std::map<std::string, std::string> contents_of(const std::string& directory) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        contents[entry.path().filename()] = entry.is_directory() ? "(folder)" : read_all(entry.path());
    return contents;
}

// A deck of three documents on one picture; the third's text is long
// enough (some 12 KiB) to pass a file-size limit of 8 KiB.
std::string three_documents(const std::string& first, const std::string& second, bool long_third) {
    std::string deck = "=== title.ans\n" + first + "\n=== title.ans\n" + second + "\n=== title.ans\n";
    for (int line = 0; line < (long_third ? 200 : 1); ++line) deck += std::string(58, 'x') + "\n";
    return deck;
}

// A deck that fails to write half-way (here at the third document's text,
// under a file-size limit, as a full disk would) leaves nothing of itself:
// a new OUTDIR is gone again, an older show stays exactly as it was.
TEST(Program, DeckIsWrittenWholeOrNotAtAll) {
    const std::string d = scratch_directory();
    write_all(d + "/title.ans", "\x1b[44m\x1b[2JTitle");
    write_all(d + "/old.txt", three_documents("old one", "old two", false));
    write_all(d + "/new.txt", three_documents("new one", "new two", true));
    ASSERT_EQ(run_convert(d + "/old.txt " + d + "/older").exit_code, 0);
    const std::map<std::string, std::string> older = contents_of(d + "/older");
    ASSERT_EQ(older.size(), 6u);
    const struct {
        const char* what;
        std::string out_dir;
    } cases[] = {
        {"a new folder", d + "/fresh"},
        {"a folder holding an older show", d + "/older"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = run_convert(d + "/new.txt " + c.out_dir, "ulimit -f 8; ");
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.error.find(c.out_dir + "/03TITLE.DET: cannot be written: File too large"),
                  std::string::npos)
            << run.error;
    }
    EXPECT_FALSE(file_exists(d + "/fresh"));
    EXPECT_EQ(contents_of(d + "/older"), older);
    // Without the limit the same deck replaces the older show whole.
    ASSERT_EQ(run_convert(d + "/new.txt " + d + "/older").exit_code, 0);
    EXPECT_EQ(read_all(d + "/older/01TITLE.DET"),
              "1,7,12,37,31,0,0\r\nnew one\r\n");  // the window fits the line
    EXPECT_EQ(contents_of(d + "/older").size(), 6u);
}

// Screen images and texts in OUTDIR that the deck would not write would be
// shown with it: refused, naming one, unless --replace, which removes those
// .DEB and .DET files (any case) and nothing else. The deck's own names are
// replaced as every output is, keeping their permission bits.
TEST(Program, StaleDocumentsAreRefusedUnlessReplaced) {
    const std::string d = scratch_directory();
    write_all(d + "/title.ans", "\x1b[44m\x1b[2JTitle");
    write_all(d + "/deck.txt", "=== title.ans\nWords.\n");
    std::filesystem::create_directories(d + "/show/sub.deb");
    write_all(d + "/show/OLD.DEB", "old");
    write_all(d + "/show/01title.det", "other case");
    write_all(d + "/show/notes.txt", "mine");
    // A link to a document elsewhere is shown as one, so it is stale too (the
    // link goes, not what it names); a link to a folder is no document.
    write_all(d + "/elsewhere.deb", "someone else's");
    std::filesystem::create_symlink(d + "/elsewhere.deb", d + "/show/LINKED.DEB");
    std::filesystem::create_directories(d + "/folder");
    std::filesystem::create_symlink(d + "/folder", d + "/show/FOLDER.DET");
    const std::map<std::string, std::string> before = contents_of(d + "/show");

    const ProgramRun refused = run_convert(d + "/deck.txt " + d + "/show");
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.error.find("show: it holds 01title.det and 2 more that this deck does not write"),
              std::string::npos)
        << refused.error;
    EXPECT_NE(refused.error.find("--replace"), std::string::npos);
    EXPECT_EQ(contents_of(d + "/show"), before);

    ASSERT_EQ(run_convert("--replace " + d + "/deck.txt " + d + "/show").exit_code, 0);
    const std::map<std::string, std::string> replaced = contents_of(d + "/show");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : replaced) names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"01TITLE.DEB", "01TITLE.DET", "FOLDER.DET", "notes.txt", "sub.deb"}));
    EXPECT_EQ(read_all(d + "/elsewhere.deb"), "someone else's") << "the link's file is left";

    ASSERT_EQ(chmod((d + "/show/01TITLE.DET").c_str(), 0604), 0);
    ASSERT_EQ(run_convert(d + "/deck.txt " + d + "/show").exit_code, 0) << "its own names are no stale files";
    struct stat status {};
    ASSERT_EQ(stat((d + "/show/01TITLE.DET").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0604u);
}

// Deck art must be a regular file: a FIFO with no writer, a directory or
// a device gives a clear message at once, and no OUTDIR is made.
TEST(Program, DeckArtThatIsNoFile) {
    const std::string d = scratch_directory();
    ASSERT_EQ(mkfifo((d + "/pipe.ans").c_str(), 0600), 0);
    std::filesystem::create_directory(d + "/folder.ans");
    std::filesystem::create_symlink("/dev/zero", d + "/zero.ans");
    const struct {
        std::string art;
        const char* reason;
    } cases[] = {
        {d + "/pipe.ans", "cannot be read: it is a named pipe (FIFO), not a regular file"},
        {d + "/folder.ans", "cannot be read: Is a directory"},
        {d + "/zero.ans", "cannot be read: it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.art);
        write_all(d + "/deck.txt", "=== " + c.art + "\nWords.\n");
        const ProgramRun run = run_convert(d + "/deck.txt " + d + "/show");
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.error.find(c.reason), std::string::npos) << run.error;
        EXPECT_FALSE(file_exists(d + "/show"));
    }
}

// OUT "-" is standard output: the kind the input makes, or --to's.
TEST(Program, DashWritesToStandardOutput) {
    const std::string d = scratch_directory();
    write_all(d + "/pic.ans", "\x1b[1;33;44mHi\r\n");
    write_all(d + "/words.txt", "Words\n");
    ASSERT_EQ(run_convert(d + "/pic.ans " + d + "/pic.deb").exit_code, 0);
    const struct {
        std::string arguments;
        std::string expected;
    } cases[] = {
        {d + "/pic.ans -", read_all(d + "/pic.deb")},
        {"--to=det " + d + "/words.txt -", "15,60,5,11,31,0,0\r\nWords\r\n"},
        {"--to=txt " + d + "/pic.deb -", "Hi\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = run_convert(c.arguments + " >" + d + "/out");
        EXPECT_EQ(run.exit_code, 0) << run.error;
        EXPECT_EQ(read_all(d + "/out").substr(0, c.expected.size()), c.expected);
    }
    const ProgramRun split = run_convert("--split " + d + "/pic.ans - >" + d + "/out");
    EXPECT_EQ(split.exit_code, 2);
    EXPECT_NE(split.error.find("give OUT a name"), std::string::npos) << split.error;
    EXPECT_EQ(run_convert("--to=png " + d + "/pic.ans -").exit_code, 2);
}

}  // namespace

// An OUT that is the very file it is made from, by any name (a link written
// through, a hard link, standard output sent into it), and a deck whose
// OUTDIR document is one of its art files: refused before anything is
// written, naming both, exit code 2, every file as it was.
TEST(Program, AnOutputThatIsItsOwnInputIsRefused) {
    const struct {
        const char* name;
        const char* prepare;    // shell commands in the scratch directory D first
        const char* arguments;  // D for the directory
        const char* said;
    } cases[] = {
        {"art through a link", "ln -s pic.ans D/pic.deb", "D/pic.ans D/pic.deb",
         "korvex-convert: D/pic.deb: would write over D/pic.ans, which it is made from; nothing written\n"},
        {"a screen image through a link", "ln -s shown.deb D/back.ans", "D/shown.deb D/back.ans",
         "korvex-convert: D/back.ans: would write over D/shown.deb, which it is made from"},
        {"a text through a hard link", "ln D/words.md D/words.det", "D/words.md D/words.det",
         "korvex-convert: D/words.det: would write over D/words.md, which it is made from"},
        {"a split part through a link", "ln -s ../pic.ans D/parts/P01.deb", "--split D/pic.ans D/parts/P.deb",
         "korvex-convert: D/parts/P01.deb: would write over D/pic.ans, which it is made from"},
        {"standard output into the input", "", "D/pic.ans - >>D/pic.ans",
         "korvex-convert: -: would write over D/pic.ans, which it is made from"},
        {"a deck's document its art", "ln D/pic.ans D/show/01PIC.DEB", "D/deck.txt D/show",
         "korvex-convert: D/show/01PIC.DEB: would write over D/pic.ans, which it is made from"},
        {"the same name, which no conversion takes", "", "D/pic.ans D/./pic.ans",
         "korvex-convert: D/./pic.ans: would write over D/pic.ans, which it is made from"},
    };
    const auto with_d = [](std::string text, const std::string& d) {
        for (std::size_t at = 0; (at = text.find("D/", at)) != std::string::npos; at += d.size())
            text.replace(at, 1, d);
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string d = scratch_directory();
        std::filesystem::create_directories(d + "/parts");
        std::filesystem::create_directories(d + "/show");
        write_all(d + "/pic.ans", "\x1b[1;31mPicture\r\n");
        write_all(d + "/shown.deb", std::string(7, '\0') + std::string(4000, 'A'));
        write_all(d + "/words.md", "Some words.\n");
        write_all(d + "/deck.txt", "=== pic.ans\nIts text\n");
        ASSERT_EQ(std::system(with_d(c.prepare, d).c_str()), 0);
        const std::map<std::string, std::string> before = contents_of(d), parts = contents_of(d + "/parts"),
                                                 show = contents_of(d + "/show");
        const ProgramRun run = run_convert(with_d(c.arguments, d));
        EXPECT_EQ(run.exit_code, 2) << run.error;
        EXPECT_NE(run.error.find(with_d(c.said, d)), std::string::npos) << run.error;
        EXPECT_TRUE(contents_of(d) == before);
        EXPECT_TRUE(contents_of(d + "/parts") == parts);
        EXPECT_TRUE(contents_of(d + "/show") == show);
    }
}
