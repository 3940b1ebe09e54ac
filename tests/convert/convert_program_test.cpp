// The whole program: each conversion by its extensions, --split, --info,
// the deck, and bad input giving one message, a non-zero exit and no OUT.
#include <gtest/gtest.h>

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
}

TEST(Program, InfoShowsSauce) {
    const ProgramRun run = run_convert(std::string("--info ") + KORVEX_ART_DIR + "/CT-XBIN.XB >/dev/null");
    EXPECT_EQ(run.exit_code, 0);
    const std::string d = scratch_directory();
    const std::string command =
        std::string(KORVEX_CONVERT) + " --info " + KORVEX_ART_DIR + "/CT-XBIN.XB >" + d + "/out 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = read_all(d + "/out");
    EXPECT_NE(out.find("XBIN Logo"), std::string::npos) << out;
    EXPECT_NE(out.find("Cool T"), std::string::npos);
    EXPECT_NE(out.find("ACiD Productions"), std::string::npos);
    EXPECT_NE(out.find("iCE"), std::string::npos);
}

TEST(Program, BuildsADeck) {
    const std::string d = scratch_directory();
    write_all(d + "/title.ans", "\x1b[44m\x1b[2JTitle");
    write_all(d + "/deck.txt", "=== title.ans window=5,40,3,5\nFirst words.\n=== " +
                                   std::string(KORVEX_ART_DIR) + "/HU-ERMAG.BIN\nSecond → ?\n");
    const ProgramRun run = run_convert(d + "/deck.txt " + d + "/show");
    ASSERT_EQ(run.exit_code, 0) << run.error;
    EXPECT_EQ(read_all(d + "/show/01TITLE.DEB").size(), 4007u);
    EXPECT_EQ(read_all(d + "/show/01TITLE.DET"), "5,40,3,5,31,0,0\r\nFirst words.\r\n");
    EXPECT_EQ(read_all(d + "/show/02HUERMA.DEB").size(), 4007u);
    // HU-ERMAG wants bright backgrounds; the arrow has no place in a text document.
    EXPECT_EQ(read_all(d + "/show/02HUERMA.DET"), "15,60,5,11,31,1,0\r\nSecond ? ?\r\n");
    EXPECT_NE(run.error.find("line 4, column 8: U+2192"), std::string::npos) << run.error;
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
        {d + "/empty.ans " + d + "/o.deb --row", d + "/o.deb", "--row needs the picture's first row shown",
         2},
        {"--window= " + d + "/long.txt " + d + "/o.det", d + "/o.det", "--window needs ROWS,WIDTH,TOP,LEFT",
         2},
        {"--split=2 " + d + "/empty.ans " + d + "/o.deb", d + "/o.deb", "--split takes no value", 2},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_convert(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << ": " << run.error;
        EXPECT_NE(run.error.find(c.reason), std::string::npos) << c.arguments << ": " << run.error;
        EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n') - (c.exit_code == 2 ? 1 : 0), 1)
            << run.error;
        EXPECT_FALSE(file_exists(c.out)) << c.out;
    }
    // No temporary file is left behind either.
    EXPECT_EQ(std::system(
                  ("test -z \"$(ls " + d + " | grep XXX)\" && ! ls " + d + " | grep -q '\\.deb\\.'").c_str()),
              0);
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
