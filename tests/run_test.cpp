// Whole runs of the program on the scripted device: collecting the
// documents, the document loop's moves between them, the prompt, and the
// three endings with their messages, banners and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "dos/dos.hpp"
#include "korvex_version.hpp"
#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "run/command_line.hpp"
#include "run/run.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"
#include "viewer/viewer.hpp"

namespace {

constexpr KeyCode Esc = EscKey, F5 = F5Key, F6 = F6Key;

// A picture filled with one letter, so that the screen tells which document it is.
ScreenImage letter_image(char letter) {
    return make_image([letter](int) { return std::pair<std::uint8_t, std::uint8_t>(letter, 0x1E); });
}

// A one-row window in the top-left corner, out of the way of the bottom row.
const std::string SmallText = "1,10,1,1,7,0,0\r\nhello\r\n";

void write_document(const TempDir& dir, const std::string& name, char letter, bool with_text = true) {
    dir.write(name + ".DEB", deb_bytes(letter_image(letter)));
    if (with_text) dir.write(name + ".DET", SmallText);
}

// The letters of the documents the run showed, in order: every frame whose
// bottom-right cell holds a document's letter, repeats of one frame dropped.
std::string documents_shown() {
    std::string shown;
    for (const ScreenFrame& frame : script.frames) {
        const char letter = static_cast<char>(frame.cells[3998]);
        if (letter >= 'A' && letter <= 'Z' && frame.cells[3996] == letter &&
            (shown.empty() || shown.back() != letter)) {
            shown += letter;
        }
    }
    return shown;
}

// The banner as console_print receives it, for the three endings.
std::string expected_banner() {
    const std::string rule(38, '\xC4');
    const auto row = [](const std::string& inner) { return " \xB3" + inner + "\xB3 \n\r"; };
    return "\n\r \xDA" + rule + "\xBF \n\r" + row(" KORVEX                  Version: 1.1 ") +
           row(" Text presentations on the full screen") + row(" Made by the KORVEX team              ") +
           row(" korvex --help lists keys and options ") + " \xC0" + rule + "\xD9 \n\n\r";
}

}  // namespace

TEST(Endings, EachHasItsMessageBannerColourAndExitCode) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        bool document;
        int exit_code;
        const char* out;
        int banner_attribute;
    };
    const Case cases[] = {
        {"no file", {}, false, 4, "\n\n\r\aError: No file(s) found\n", 0x30},
        {"Esc", {Esc}, true, 1, "User requested termination.....\n\r", 0x30},
        {"after the last document", {F6}, true, 0, "", 0x1E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.document) write_document(dir, "A", 'A');
        script_reset();
        for (KeyCode key : c.keys) script_key(key);
        const RunResult result = run_korvex({dir.path + "/*"});
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(console_text(), expected_banner());
        for (const ConsoleWrite& write : script.console_writes)
            EXPECT_EQ(write.attribute, c.banner_attribute);
        // The console is put back for the command line.
        EXPECT_EQ(console.blink_enabled, 1);
        EXPECT_TRUE(console.cursor_visible);
        EXPECT_EQ(console.line_wrap, 1);
        EXPECT_FALSE(script.entered);
    }
}

TEST(Endings, BannerRowsAreFortyTwoCharactersWide) {
    script_reset();
    TempDir dir;
    run_korvex({dir.path + "/X"});
    std::string text = console_text();
    std::vector<std::string> rows;
    std::string row;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!row.empty()) rows.push_back(row);
            row.clear();
        } else {
            row += c;
        }
    }
    ASSERT_EQ(rows.size(), 6u);
    for (const std::string& r : rows) EXPECT_EQ(r.size(), 42u) << r;
}

TEST(Collecting, ExtensionReplacedOrAddedAndCaseIgnored) {
    for (const char* pattern : {"/SLIDE.TXT", "/SLIDE", "/slide.*", "/S?IDE.DEB"}) {
        SCOPED_TRACE(pattern);
        TempDir dir;
        write_document(dir, "slide", 'S');
        write_document(dir, "other", 'O');
        script_reset();
        script_key(F6);
        const RunResult result = run_korvex({dir.path + pattern});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(document_count, 1);
        EXPECT_EQ(documents_shown(), "S");
    }
}

TEST(Collecting, NameOrderAndTwoPatternsListingOneFileTwice) {
    TempDir dir;
    write_document(dir, "B", 'B');
    write_document(dir, "A", 'A');
    write_document(dir, "c", 'C');
    script_reset();
    script_keys({F6, F6, F6, F6});
    const RunResult result = run_korvex({dir.path + "/*.*", dir.path + "/B"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(document_count, 4);
    EXPECT_EQ(documents_shown(), "ABCB");
}

// A directory named alone shows the screen images in it, as korvex-convert
// DECK DIR leaves them; a screen image of the directory's own name wins.
TEST(Collecting, ADirectorysNameAloneShowsItsScreenImages) {
    const struct {
        const char* pattern;  // after the directory's path
        bool show_deb;        // SHOW.DEB stands beside the directory
        const char* shown;
    } cases[] = {
        {"/show", false, "AB"},
        {"/show/", false, "AB"},
        {"/show", true, "S"},
        {"/sh*", false, ""},  // a wildcard names no directory
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        TempDir dir;
        ASSERT_EQ(mkdir((dir.path + "/show").c_str(), 0700), 0);
        write_document(dir, "show/A", 'A');
        write_document(dir, "show/B", 'B');
        if (c.show_deb) write_document(dir, "SHOW", 'S');
        script_reset();
        script_keys({F6, F6});
        const RunResult result = run_korvex({dir.path + c.pattern});
        EXPECT_EQ(result.exit_code, c.shown[0] == '\0' ? 4 : 0);
        EXPECT_EQ(documents_shown(), c.shown);
    }
}

TEST(Collecting, SixtyOneMatchesGiveSixtyDocuments) {
    TempDir dir;
    for (int i = 0; i < 41; ++i) write_document(dir, "D" + std::to_string(100 + i), 'D');
    for (int i = 0; i < 20; ++i) write_document(dir, "E" + std::to_string(100 + i), 'E');
    script_reset();
    script_key(Esc);
    const RunResult result = run_korvex({dir.path + "/D*", dir.path + "/E*", dir.path + "/D100"});
    EXPECT_EQ(document_count, 60);
    EXPECT_STREQ(DocumentList[59], (dir.path + "/E118.DEB").c_str());
    // Said once, at the end, over all the patterns.
    EXPECT_EQ(result.err, "korvex: 62 screen images match and a show holds at most 60: 2 left out\n");
}

// A text longer than the line table is cut there, said once at the end
// however often it is shown; one that fills the table exactly is whole.
TEST(Collecting, ATextCutAtTheLineTableIsSaidOnce) {
    const struct {
        int lines;
        const char* err;
    } cases[] = {
        {3999, ""},
        {4000, ""},
        {4001, "A.DET: 4001 lines and a text shows at most 4000: the last 1 left out\n"},
        {32000, "A.DET: 32000 lines and a text shows at most 4000: the last 28000 left out\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        TempDir dir;
        write_document(dir, "A", 'A');
        write_document(dir, "B", 'B');
        std::string text = "3,20,5,10,31,0,0\r\n";
        for (int line = 0; line < c.lines; ++line) text += "line " + std::to_string(line) + "\r\n";
        dir.write("A.DET", text);
        script_reset();
        for (KeyCode key : {F6, F5, F6, F5}) script_key(key, 20'000);
        script_key(Esc, 20'000);
        const RunResult result = run_korvex({dir.path + "/*"});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, std::string(c.err).empty() ? "" : "korvex: " + dir.path + "/" + c.err);
    }
}

// A directory that cannot be read gives the show's own message and exit
// code, and the reason on a line of its own.
TEST(Collecting, ADirectoryThatCannotBeReadSaysWhy) {
    struct Case {
        const char* name;
        const char* reason;
    };
    std::vector<Case> cases = {{"a link in a loop", "Too many levels of symbolic links"}};
    if (geteuid() != 0) cases.push_back({"no permission", "Permission denied"});  // root reads all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string show = dir.path + "/show";
        if (std::string(c.reason) == "Permission denied") {
            ASSERT_EQ(mkdir(show.c_str(), 0700), 0);
            write_document(dir, "show/A", 'A');
            ASSERT_EQ(chmod(show.c_str(), 0), 0);
        } else {
            ASSERT_EQ(symlink("show", show.c_str()), 0);
        }
        script_reset();
        const RunResult result = run_korvex({show + "/*"});
        chmod(show.c_str(), 0700);
        EXPECT_EQ(result.exit_code, 4);
        EXPECT_EQ(result.out, "\n\n\r\aError: No file(s) found\n");
        EXPECT_EQ(result.err, "korvex: " + show + ": " + c.reason + "\n");
    }
}

TEST(Collecting, TheTextDocumentOfAScreenImage) {
    char name[PathLimit];
    build_path(name, "C:\\SHOW\\SLIDE1.DEB", ".DET");
    EXPECT_STREQ(name, "C:\\SHOW\\SLIDE1.DET");
    build_path(name, "shows/v1.2/slide", ".DEB");
    EXPECT_STREQ(name, "shows/v1.2/slide.DEB");
}

TEST(DocumentLoop, PreviousAndNextFollowTheViewersResult) {
    TempDir dir;
    write_document(dir, "A", 'A');
    write_document(dir, "B", 'B');
    write_document(dir, "C", 'C');
    script_reset();
    // F5 at the first document stays; F6, F5 go on and back; then on to the end.
    script_keys({F5, F6, F5, F6, F6, F6});
    const RunResult result = run_korvex({dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(documents_shown(), "ABABC");
    EXPECT_EQ(console.attribute, 0x1E);
}

// The page's link: the show opens at the document it names, or at the
// first when the number is outside the list, and goes on from there as
// usual (F5 back to the one before it).
TEST(DocumentLoop, TheShowOpensAtTheLinkedDocument) {
    struct Case {
        int first_document;
        const char* shown;
    };
    const Case cases[] = {
        {1, "ABC"}, {2, "BABC"}, {3, "CBC"}, {0, "ABC"}, {4, "ABC"}, {-1, "ABC"}, {32767, "ABC"},
    };
    TempDir dir;
    write_document(dir, "A", 'A');
    write_document(dir, "B", 'B');
    write_document(dir, "C", 'C');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_document);
        script_reset();
        script_keys({F5, F6, F6, F6, F6});
        const RunResult result = run_korvex({dir.path + "/*"}, "", {c.first_document, false});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(documents_shown(), c.shown);
    }
}

// A linked document comes with the effect that pressing F6 from the first
// one would give it.
TEST(DocumentLoop, TheLinkedDocumentComesWithTheEffectTheWalkToItGives) {
    TempDir dir;
    write_document(dir, "A", 'A');
    write_document(dir, "B", 'B');
    write_document(dir, "C", 'C');
    for (const char* seed : {"--seed=1", "--seed=7", "--seed=4242"}) {
        SCOPED_TRACE(seed);
        script_reset();
        script_keys({F6, F6, Esc});
        ASSERT_EQ(run_korvex({seed, dir.path + "/*"}).exit_code, 1);
        const std::int16_t walked = previous_effect;
        script_reset();
        script_keys({Esc});
        ASSERT_EQ(run_korvex({seed, dir.path + "/*"}, "", {3, false}).exit_code, 1);
        EXPECT_EQ(documents_shown(), "C");
        EXPECT_EQ(previous_effect, walked);
    }
}

// With no motion each document's picture is there at the first frame the
// show draws of it, and the show is otherwise the same.
TEST(DocumentLoop, WithPicturesAtOnceNoFrameShowsATransitionStep) {
    TempDir dir;
    write_document(dir, "A", 'A');
    write_document(dir, "B", 'B');
    script_reset();
    script_keys({F6, F5, F6, F6});
    const RunResult result = run_korvex({"--seed=3", dir.path + "/*"}, "", {1, true});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(documents_shown(), "ABAB");
    EXPECT_TRUE(script.waits.empty());
    for (const ScreenFrame& frame : script.frames) {
        // Every frame shows one whole picture (the window in its corner aside).
        const std::uint8_t letter = frame.cells[3998];
        for (int cell = 160; cell < 2000; ++cell) ASSERT_EQ(frame.cells[cell * 2], letter) << cell;
    }
}

TEST(DocumentLoop, AMissingTextEndsTheRunNormallyWithADiagnostic) {
    TempDir dir;
    write_document(dir, "A", 'A');
    write_document(dir, "B", 'B');
    write_document(dir, "C", 'C', false);
    script_reset();
    script_keys({F6, F6});
    const RunResult result = run_korvex({dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(documents_shown(), "AB");
    EXPECT_EQ(result.err, "korvex: " + dir.path + "/C.DET: No such file or directory\n");
}

TEST(DocumentLoop, AShortScreenImageEndsTheRunNormally) {
    TempDir dir;
    write_document(dir, "A", 'A');
    dir.write("B.DEB", "short");
    dir.write("B.DET", SmallText);
    script_reset();
    script_key(F6);
    const RunResult result = run_korvex({dir.path + "/*"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(documents_shown(), "A");
    EXPECT_NE(result.err.find("B.DEB"), std::string::npos);
}

TEST(DocumentLoop, TheTextDocumentNameMayDifferInCase) {
    TempDir dir;
    dir.write("A.DEB", deb_bytes(letter_image('A')));
    dir.write("a.det", SmallText);
    script_reset();
    script_key(F6);
    EXPECT_EQ(run_korvex({dir.path + "/A"}).exit_code, 0);
    EXPECT_EQ(documents_shown(), "A");
}

TEST(DocumentLoop, HostPathsLongerThanSeventyNineCharactersWork) {
    TempDir dir;
    std::string deep = dir.path;
    for (int i = 0; i < 6; ++i) {
        deep += "/a-directory-name-of-some-length-" + std::to_string(i);
        mkdir(deep.c_str(), 0700);
    }
    ASSERT_GT(deep.size(), 200u);
    const std::string name = deep.substr(dir.path.size() + 1) + "/LONG";
    write_document(dir, name, 'L');
    script_reset();
    script_key(F6);
    const RunResult result = run_korvex({deep + "/*"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(documents_shown(), "L");
}

TEST(Prompt, WithoutPatternsAsksAndUsesTheFirstWord) {
    TempDir dir;
    write_document(dir, "A", 'A');
    write_document(dir, "B", 'B');
    script_reset();
    script_key(Esc);
    const RunResult result = run_korvex({}, "  \n  " + dir.path + "/B.* " + dir.path + "/A\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out,
              "\nUsage   :  [<drive>:\\<path>\\]<filename>.[<extension>]\n"
              "\nExample :  C:\\TALMORA\\*.* \n"
              "\nEnter path and filename: "
              "User requested termination.....\n\r");
    EXPECT_EQ(documents_shown(), "B");
}

TEST(Prompt, InputEndingBeforeAWordEndsWithNoFile) {
    script_reset();
    const RunResult result = run_korvex({}, "   \n");
    EXPECT_EQ(result.exit_code, 4);
    EXPECT_NE(result.out.find("Error: No file(s) found"), std::string::npos);
}

TEST(DocumentLoop, TheKeyboardBufferKeepsFifteenOfTheKeysTypedDuringATransition) {
    // 20 Down keys typed while the first picture comes in: the BIOS buffer
    // holds 15, the other 5 are lost, so the viewer moves 15 lines.
    TempDir dir;
    dir.write("A.DEB", deb_bytes(letter_image('A')));
    std::string text = "5,40,3,10,31,0,0\r\n";
    for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
    dir.write("A.DET", text);
    script_reset();
    for (int i = 0; i < 20; ++i) script_key(0x5000);
    script_key(Esc, 60'000);
    const RunResult result = run_korvex({dir.path + "/A"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(viewer_state.top_line, 15);
    if (line_count > 0) release_line_table();
}

TEST(CommandLine, OptionsAndUsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        const char* out_start;
        const char* err_start;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: korvex", ""},
        {{"-V"}, 0, KorvexVersionText, ""},
        {{"--bogus"}, 2, "", "korvex: unknown option '--bogus'"},
        {{"--seed=x"}, 2, "", "korvex: the seed must be"},
        {{"--seed=65535", "--", "-nothing-here"}, 4, "\n\n\r\aError", ""},
        {{"--seed=65536"}, 2, "", "korvex: the seed must be a number from 0 to 65535: '--seed=65536'\n"},
        // An argument that would drive the terminal shows escaped.
        {{"--bogus\x1b]0;owned\a\n\xff"},
         2,
         "",
         "korvex: unknown option $'--bogus\\033]0;owned\\a\\n\\377'\n"},
        {{"--colors=blue"}, 2, "", "korvex: the colours must be"},
        {{"--deck="}, 2, "", "korvex: --deck needs a deck file\n"},
        {{"--deck=d.txt", "x"}, 2, "", "korvex: --deck shows the deck's documents: give it no PATTERN"},
        {{"--watch"}, 2, "", "korvex: --watch needs a PATTERN or --deck"},
        {{"--deck=/no/such/deck.txt"}, 2, "", "korvex: /no/such/deck.txt: cannot be read: No such file"},
        {{"--seed=7", "--", "-nothing-here"}, 4, "\n\n\r\aError", ""},
        // A value as the next word, a short form, a long name cut short.
        {{"--seed", "7", "nothing-here"}, 4, "\n\n\r\aError", ""},
        {{"-s7", "nothing-here"}, 4, "\n\n\r\aError", ""},
        {{"-s", "7", "nothing-here"}, 4, "\n\n\r\aError", ""},
        {{"--colors", "blue"},
         2,
         "",
         "korvex: the colours must be auto, truecolor, 256 or 16: '--colors blue'\n"},
        {{"-s", "65536"}, 2, "", "korvex: the seed must be a number from 0 to 65535: '-s 65536'\n"},
        {{"--see=x"}, 2, "", "korvex: the seed must be a number from 0 to 65535: '--see=x'\n"},
        // Options after patterns are options; after "--" everything is a pattern.
        {{"nothing-here", "--seed=x"}, 2, "", "korvex: the seed must be"},
        {{"nothing-here", "--seed=-0"}, 2, "", "korvex: the seed must be"},
        {{"nothing-here", "--seed=+7"}, 2, "", "korvex: the seed must be"},
        {{"nothing-here", "--", "--seed=x"}, 4, "\n\n\r\aError", ""},
        {{"-", "--seed=7"}, 4, "\n\n\r\aError", ""},
        // Each kind of error names the option and says what is wrong.
        {{"--record="},
         2,
         "",
         "korvex: --record needs a file name\nTry 'korvex --help' for more information.\n"},
        {{"--record"}, 2, "", "korvex: --record needs a file name\n"},
        {{"--html="}, 2, "", "korvex: --html needs a file name\n"},
        {{"--seed"}, 2, "", "korvex: --seed needs a number from 0 to 65535\n"},
        {{"-s"}, 2, "", "korvex: -s needs a number from 0 to 65535\n"},
        {{"-x"}, 2, "", "korvex: unknown option '-x'\n"},
        {{"-Vx"}, 2, "", "korvex: unknown option '-x'\n"},
        {{"--h"}, 2, "", "korvex: ambiguous option (--help, --html, --hold): '--h'\n"},
        {{"--c"}, 2, "", "korvex: ambiguous option (--colors, --cast): '--c'\n"},
        {{"--=x"}, 2, "", "korvex: unknown option '--=x'\n"},
        {{"--help=1"}, 2, "", "korvex: --help takes no value: '--help=1'\n"},
        {{"--title=A show"}, 2, "", "korvex: --title goes with --html\n"},
        {{"--html=x.html", "--title="}, 2, "", "korvex: --title needs a text\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        script_reset();
        const RunResult result = run_korvex(c.arguments);
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.out.rfind(c.out_start, 0), 0u) << result.out;
        EXPECT_EQ(result.err.rfind(c.err_start, 0), 0u) << result.err;
    }
}

// Options stand anywhere among the patterns whatever the environment says:
// POSIXLY_CORRECT must not turn a later option into a pattern.
// Past the pattern table's size the message says how many came and how many are taken.
TEST(CommandLine, TooManyPatternsNamesTheLimit) {
    std::vector<std::string> arguments(4097, "x");
    script_reset();
    const RunResult result = run_korvex(arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err.rfind("korvex: too many patterns: 4097 given, at most 4096 are taken\n", 0), 0u)
        << result.err;
}

TEST(CommandLine, OptionsAfterPatternsWhateverPosixlyCorrectSays) {
    setenv("POSIXLY_CORRECT", "1", 1);
    script_reset();
    const RunResult result = run_korvex({"nothing-here", "--seed=x"});
    unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err.rfind("korvex: the seed must be", 0), 0u) << result.err;
}

// The help lists every option the command line reads, with its short form
// (bash completion offers only what --help lists), in lines that fit.
TEST(CommandLine, HelpListsEveryOption) {
    const std::string help = UsageText;
    for (const OptionRow& row : KorvexOptions) {
        const std::string listed = (row.letter != 0 ? std::string("  -") + row.letter + ", --" : "      --") +
                                   row.name +
                                   (row.value == nullptr ? " "
                                    : row.value_optional ? "[="
                                                         : "=");
        EXPECT_NE(help.find("\n" + listed), std::string::npos) << listed;
    }
    // Every line fits an 80-column terminal without wrapping.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}
