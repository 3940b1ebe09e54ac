// Loading a text document file: the header line read as %d,%d,... reads
// it on a DOS text-mode stream, then the text as line reads of at most 80
// characters, padded with blanks, into the LineTable; and the DOS text-mode
// reader underneath.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dos/dos_text_file.hpp"
#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "test_support.hpp"

namespace {

// Seven numbers in order: rows 12, width 60, top 4, left 11, attribute 31 (0x1F), bright
// background 0 and the reserved 0. Tests that use it rely on 12 rows and 60 columns for their
// expected entries.
const std::string Header = "12,60,4,11,31,0,0\n";

// The text padded with blanks to at least `width` characters.
std::string padded(const std::string& text, std::size_t width) {
    std::string entry = text;
    // Text already at or past the width comes back whole, not cut: an expected 80-character entry
    // stays intact even in a window of 10 columns.
    if (entry.size() < width) entry.append(width - entry.size(), ' ');
    return entry;
}

std::vector<std::string> entries() {
    std::vector<std::string> all;
    // Each entry is copied up to its first zero byte, so a comparison sees what a C string reader
    // would see and nothing beyond it.
    for (int k = 0; k < line_count; ++k) all.emplace_back(LineTable[k]);
    return all;
}

// The diagnostic the run's ending would write to standard error.
std::string reported_diagnostic() {
    // Reporting is expected to use the note up: the speaker notes test reports "earlier" in one
    // case and expects an empty report in the next, with no reset between them.
    testing::internal::CaptureStderr();
    report_diagnostic();
    return testing::internal::GetCapturedStderr();
}

// `count` numbered lines of the form "line 17\n".
std::string numbered_lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + "\n";
    return text;
}

// The document, its layout and the LineTable are globals, so the fixture resets the state before
// each test and frees the table after it. The directory is a member, and googletest builds a new
// fixture for each test, so no files carry over.
class TextDocument : public ::testing::Test {
protected:
    void SetUp() override {
        reset_pc();
        reset_host();
    }
    // Runs even when an ASSERT leaves the test early, so entries are freed then too. After a test
    // that has already released the table this is a second release, which must be harmless.
    void TearDown() override { release_line_table(); }
    // Gives 1 when the document loads and 0 when it is refused. Each call writes the same DOC.DET
    // again, and the temporary path string lives until the call that uses its c_str() has
    // returned.
    int load(const std::string& bytes) { return load_text_document(dir.write("DOC.DET", bytes).c_str()); }
    TempDir dir;
};

}  // namespace

TEST_F(TextDocument, HeaderGivesTheLayoutAndTheScrollInterval) {
    ASSERT_EQ(load(Header + "Hello\n"), 1);
    EXPECT_EQ(window_layout.window_rows, 12);
    EXPECT_EQ(window_layout.window_width, 60);
    EXPECT_EQ(window_layout.window_top, 4);
    EXPECT_EQ(window_layout.window_left, 11);
    EXPECT_EQ(window_layout.text_attribute, 0x1F);
    EXPECT_EQ(window_layout.bright_background, 0);
    EXPECT_EQ(window_layout.reserved, 0);
    // Twice the width divided by three: 60 * 2 / 3 = 40.
    EXPECT_EQ(scroll_interval, 40);
    // One text line and the blank end entry make two entries; the table is then filled up to the
    // window's 12 rows.
    EXPECT_EQ(line_count, 12);
    // The line feed stays in the entry and counts towards its width, so 54 blanks follow the six
    // characters.
    EXPECT_EQ(std::string(LineTable[0]), padded("Hello\n", 60));
}

TEST_F(TextDocument, ScrollIntervalIsTwoThirdsOfTheWidthIn16Bits) {
    struct Case {
        int width;
        int interval;
    };
    // The width is doubled in 16 bits and then divided by three, rounding towards zero: 80 gives
    // 160 / 3 = 53, -32768 / 3 gives -10922, and -2 / 3 gives 0.
    const Case cases[] = {
        {80, 53},        {40, 26}, {2, 1}, {1, 0}, {16383, 10922},  // 32766 / 3
        {16384, -10922},  // 32768 wraps to -32768 before the division
        {32767, 0},       // 65534 wraps to -2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_EQ(load("1," + std::to_string(c.width) + ",1,1,7,0,0\nx\n"), 1);
        EXPECT_EQ(scroll_interval, c.interval);
        // The fixture releases only once, after the whole test, so each pass of the loop has to
        // free its own table before the next load.
        release_line_table();
    }
}

TEST_F(TextDocument, HeaderIsScannedAsPercentDScansIt) {
    struct Case {
        const char* name;
        std::string header;
        bool loads;
        WindowLayout layout;  // when it loads
    };
    // White space, line ends included, is skipped before a number but not before a comma, which
    // must follow the digits directly. Carriage returns are gone before the scan sees them, so
    // "1\r2" reads as 12, while 1Ah ends the text and leaves the seventh number missing.
    const Case cases[] = {
        {"plain", "12,60,4,11,31,0,0\n", true, {12, 60, 4, 11, 31, 0, 0}},
        {"line break after a comma", "12,\n60,\r\n4,11,31,0,0\n", true, {12, 60, 4, 11, 31, 0, 0}},
        {"blanks, tabs and signs before numbers",
         " \t3, 20,\t+5,  -2,7,1,-9\n",
         true,
         {3, 20, 5, -2, 7, 1, -9}},
        {"carriage return inside a number", "1\r2,60,4,11,31,0,0\n", true, {12, 60, 4, 11, 31, 0, 0}},
        {"no line feed after the header", "12,60,4,11,31,0,0", true, {12, 60, 4, 11, 31, 0, 0}},
        {"the 16-bit extremes", "1,1,-32768,32767,0,0,-32768\n", true, {1, 1, -32768, 32767, 0, 0, -32768}},
        {"blank before a comma", "12 ,60,4,11,31,0,0\n", false, {}},
        {"six numbers", "12,60,4,11,31,0\n", false, {}},
        {"a letter for a number", "12,60,4,x,31,0,0\n", false, {}},
        {"a sign without digits", "12,60,4,11,31,0,-\n", false, {}},
        {"semicolons", "12;60;4;11;31;0;0\n", false, {}},
        {"1Ah before the last number",
         "12,60,4,11,31,0,\x1A"
         "0\n",
         false,
         {}},
        {"empty file", "", false, {}},
        {"white space only", " \n\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_pc();
        reset_host();
        // A value that no header here would give, so the check after a refusal can tell an
        // untouched interval from one that was computed.
        scroll_interval = 99;
        const int loaded = load(c.header);
        ASSERT_EQ(loaded, c.loads ? 1 : 0);
        if (c.loads) {
            EXPECT_EQ(window_layout.window_rows, c.layout.window_rows);
            EXPECT_EQ(window_layout.window_width, c.layout.window_width);
            EXPECT_EQ(window_layout.window_top, c.layout.window_top);
            EXPECT_EQ(window_layout.window_left, c.layout.window_left);
            EXPECT_EQ(window_layout.text_attribute, c.layout.text_attribute);
            EXPECT_EQ(window_layout.bright_background, c.layout.bright_background);
            EXPECT_EQ(window_layout.reserved, c.layout.reserved);
        } else {
            EXPECT_EQ(scroll_interval, 99);  // kept from before
            EXPECT_EQ(line_count, 0);        // nothing allocated
            const std::string message = reported_diagnostic();
            // Only the end of the message is matched, because the path of the temporary directory
            // differs from run to run.
            EXPECT_NE(message.find("DOC.DET: the header line needs seven numbers\n"), std::string::npos)
                << message;
        }
        release_line_table();
    }
}

// Header values beyond 16 bits refuse the document rather than wrapping
// into some other window; so do windows without a row or a column.
TEST_F(TextDocument, RefusesNumbersBeyond16BitsAndWindowsWithoutRowsOrColumns) {
    struct Case {
        std::string header;
        const char* reason;
    };
    // The limits are tested one step outside, 32768 and -32769; the values just inside load in the
    // scan test. The 23-digit numbers would overflow even 64 bits: the scan holds them to 32 bits,
    // which is still outside the 16-bit range, so they are refused with the same reason.
    const Case cases[] = {
        {"12,70000,4,11,31,0,0\n", "header number 2 is outside -32768 to 32767"},
        {"12,60,4,11,31,0,32768\n", "header number 7 is outside -32768 to 32767"},
        {"-32769,60,4,11,31,0,0\n", "header number 1 is outside -32768 to 32767"},
        {"12,60,4,11,99999999999999999999999,0,0\n", "header number 5 is outside -32768 to 32767"},
        {"12,60,4,11,31,0,-99999999999999999999999\n", "header number 7 is outside -32768 to 32767"},
        {"0,60,4,11,31,0,0\n", "the window needs at least one row"},
        {"-3,60,4,11,31,0,0\n", "the window needs at least one row"},
        {"12,0,4,11,31,0,0\n", "the window needs at least one column"},
        {"12,-60,4,11,31,0,0\n", "the window needs at least one column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        reset_pc();
        reset_host();
        scroll_interval = 99;
        // Text follows the header, so the refusal can only come from the header's numbers and not
        // from an empty document.
        EXPECT_EQ(load(c.header + "text\n"), 0);
        EXPECT_EQ(scroll_interval, 99);
        EXPECT_EQ(line_count, 0);
        const std::string message = reported_diagnostic();
        EXPECT_NE(message.find(std::string("DOC.DET: ") + c.reason + "\n"), std::string::npos) << message;
    }
}

TEST_F(TextDocument, MissingAndNonRegularFilesFail) {
    EXPECT_EQ(load_text_document((dir.path + "/MISSING.DET").c_str()), 0);
    EXPECT_NE(reported_diagnostic().find("MISSING.DET"), std::string::npos);
    // On Linux fopen can open a directory for reading and only the reads fail, so a successful
    // open does not prove that there is a document.
    mkdir((dir.path + "/D.DET").c_str(), 0700);
    EXPECT_EQ(load_text_document((dir.path + "/D.DET").c_str()), 0);
    EXPECT_EQ(line_count, 0);
}

TEST_F(TextDocument, OneReadOfNineCharactersTakesTheRestOfTheHeaderLine) {
    struct Case {
        std::string rest;        // what follows the seventh number
        std::string first_line;  // the first entry's text
    };
    // The read stops at a line feed or after nine characters, whichever comes first. For "; a
    // remark here" the nine are "; a remar", so "k here" and its line feed become the first entry.
    const Case cases[] = {
        {"\n", "one\n"},
        {" comment\n", "one\n"},            // 9 characters with the line feed
        {" comments\n", "\n"},              // the line feed is the tenth
        {"; a remark here\n", "k here\n"},  // from the tenth character on
        {"\r\n", "one\n"},                  // the carriage return is dropped first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        ASSERT_EQ(load("1,20,1,1,7,0,0" + c.rest + "one\n"), 1);
        ASSERT_GE(line_count, 1);
        EXPECT_EQ(std::string(LineTable[0]), padded(c.first_line, 20));
        release_line_table();
    }
}

TEST_F(TextDocument, LinesBecomeEntriesAsLineReadsOf80CharactersDeliverThem) {
    const std::string eighty(80, 'x');
    const std::string hundred = std::string(80, 'a') + std::string(20, 'b');
    struct Case {
        const char* name;
        int width;
        std::string text;
        std::vector<std::string> lines;  // each entry's text before its padding
    };
    // With one window row there is no filling up, so the final "" in each list is the blank end
    // entry. A full 80-character read leaves the line feed for the next one, which makes it an
    // entry of its own. A zero byte ends its line's text: "ab\0cd" becomes "ab" and blanks, and
    // reading goes on with the next line.
    const Case cases[] = {
        {"exactly 80 characters", 80, eighty + "\n", {eighty, "\n", ""}},
        {"100 characters", 80, hundred + "\n", {hundred.substr(0, 80), hundred.substr(80) + "\n", ""}},
        {"CR LF line ends", 80, "one\r\ntwo\r\n", {"one\n", "two\n", ""}},
        {"LF line ends", 80, "one\ntwo\n", {"one\n", "two\n", ""}},
        {"a carriage return inside a line", 80, "on\re\n", {"one\n", ""}},
        {"1Ah inside the text", 80, "one\ntw\x1Ao\nthree\n", {"one\n", "tw", ""}},
        {"a last line without a line feed", 80, "one\ntwo", {"one\n", "two", ""}},
        {"a zero byte inside a line", 80, std::string("ab\0cd\nef\n", 9), {"ab", "ef\n", ""}},
        {"tabs and control characters kept", 80, "a\tb\x01\xFF\n", {"a\tb\x01\xFF\n", ""}},
        {"empty lines", 80, "\n\n", {"\n", "\n", ""}},
        {"a narrow window splits long lines as a wide one",
         10,
         hundred + "\nshort\n",
         {hundred.substr(0, 80), hundred.substr(80) + "\n", "short\n", ""}},
        {"a window wider than the line read", 200, "one\n", {"one\n", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load("1," + std::to_string(c.width) + ",1,1,7,0,0\n" + c.text), 1);
        // Blanks beyond the 80th character are never seen: an entry is
        // padded to the window's width or to 80, whichever is less.
        const std::size_t pad_to = c.width < 80 ? static_cast<std::size_t>(c.width) : 80;
        std::vector<std::string> expected;
        for (const std::string& line : c.lines) expected.push_back(padded(line, pad_to));
        // Comparing whole vectors also catches an entry too many or too few.
        EXPECT_EQ(entries(), expected);
        release_line_table();
    }
}

TEST_F(TextDocument, WindowRowsTheTextDoesNotFillGetBlankEntries) {
    struct Case {
        const char* name;
        std::string document;
        int line_count;
        int text_entries;  // entries before the blank ones
    };
    // The count is the text lines plus one blank end entry, raised to the window's rows when it is
    // lower, and at most 4000. Two lines make 3, raised to 12; twelve lines make 13, which already
    // covers the rows.
    const Case cases[] = {
        {"a header and no text", "12,60,4,11,31,0,0\n", 12, 0},
        {"a header without a line feed", "12,60,4,11,31,0,0", 12, 0},
        {"two lines in twelve rows", "12,60,4,11,31,0,0\none\ntwo\n", 12, 2},
        {"twelve lines in twelve rows", "12,60,4,11,31,0,0\n" + numbered_lines(12), 13, 12},
        // The table holds 4000 entries; rows beyond it are drawn blank.
        {"more rows than the table holds", "5000,60,4,11,31,0,0\none\n", 4000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load(c.document), 1);
        ASSERT_EQ(line_count, c.line_count);
        // The end entry and the filling rows must look the same: 60 blanks with no line feed. For
        // twelve lines only entry 12 is checked.
        for (int k = c.text_entries; k < line_count; ++k) {
            ASSERT_EQ(std::string(LineTable[k]), std::string(60, ' ')) << k;
        }
        release_line_table();
    }
}

TEST_F(TextDocument, TheTableHoldsAtMost4000Entries) {
    struct Case {
        int lines;
        std::string last_entry;
    };
    const Case cases[] = {
        {3998, ""},             // 3998 lines and the blank end entry
        {3999, ""},             // the blank end entry is the 4000th
        {4000, "line 4000\n"},  // no room for the blank end entry
        {4500, "line 4000\n"},  // the rest of the file is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_EQ(load("12,20,4,11,31,0,0\n" + numbered_lines(c.lines)), 1);
        EXPECT_EQ(line_count, c.lines < 4000 ? c.lines + 1 : 4000);
        EXPECT_EQ(std::string(LineTable[0]), padded("line 1\n", 20));
        EXPECT_EQ(std::string(LineTable[line_count - 1]), padded(c.last_entry, 20));
        release_line_table();
    }
}

// A header's width sized every entry once, so 4000 lines in a window of
// 32767 columns took 131 MB; entries now hold only what can be seen.
TEST_F(TextDocument, AWideWindowKeepsEntriesSmall) {
    ASSERT_EQ(load("25,32767,1,1,7,0,0\n" + numbered_lines(4500)), 1);
    ASSERT_EQ(line_count, 4000);
    // Text and terminators come to 4000 * 81 = 324,000 bytes, whatever width the header asks for.
    // More than 4000 lines are loaded so that text, not filling, takes up the entire table.
    for (int k = 0; k < line_count; ++k) ASSERT_EQ(std::strlen(LineTable[k]), 80u) << k;
    EXPECT_EQ(std::string(LineTable[9]), padded("line 10\n", 80));
}

TEST_F(TextDocument, ReleaseFreesTheTableAndEmptiesIt) {
    ASSERT_EQ(load(Header + "one\n"), 1);
    release_line_table();
    EXPECT_EQ(line_count, 0);
    release_line_table();  // a second release finds nothing to free
    // A load after a release has to start again at entry 0, not behind the entries that were
    // freed.
    ASSERT_EQ(load(Header + "again\n"), 1);
    EXPECT_EQ(std::string(LineTable[0]), padded("again\n", 60));
}

TEST(DosTextFile, DropsCarriageReturnsAndEndsAt1Ah) {
    TempDir dir;
    // The literal is split after \x1A because the "a" of "after" would otherwise be read as
    // another hex digit. Binary mode leaves the carriage returns and 1Ah for the DOS reader to
    // handle on any host.
    std::FILE* file = std::fopen(dir.write("T.TXT",
                                           "a\r\r\nb\rc\x1A"
                                           "after\n")
                                     .c_str(),
                                 "rb");
    ASSERT_NE(file, nullptr);
    DosTextFile text = dos_text_reader(file);
    std::string read;
    // The result is kept in an int, so that EOF stays distinct from a byte of FFh, which is
    // ordinary text here.
    for (int character = dos_text_get(text); character != EOF; character = dos_text_get(text)) {
        read += static_cast<char>(character);
    }
    EXPECT_EQ(read, "a\nbc");
    EXPECT_TRUE(text.ended);
    EXPECT_FALSE(text.failed);
    // The end is lasting: another read does not go on to "after" behind the 1Ah.
    EXPECT_EQ(dos_text_get(text), EOF);
    std::fclose(file);
}

TEST(DosTextFile, NumberScanStopsRightAfterTheDigits) {
    TempDir dir;
    // The scans work through one stream in turn, so each result depends on where the one before
    // stopped. White space and leading zeros are passed over: the first number is -12 and leaves
    // "x" as the next character.
    std::FILE* file = std::fopen(dir.write("T.TXT", " \n-0012x+7 - 5 99999999999999").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    DosTextFile text = dos_text_reader(file);
    std::int32_t value = 0;
    EXPECT_EQ(dos_text_scan_number(text, &value), 1);
    EXPECT_EQ(value, -12);
    // A failed match takes nothing from the stream, which is why the "x" is still there for the
    // next call.
    EXPECT_FALSE(dos_text_match(text, ','));
    EXPECT_TRUE(dos_text_match(text, 'x'));
    EXPECT_EQ(dos_text_scan_number(text, &value), 1);
    EXPECT_EQ(value, 7);
    // The minus sign is used up although no number came of it; otherwise the next scan would meet
    // it again and could not reach the 5.
    EXPECT_EQ(dos_text_scan_number(text, &value), 0);  // a sign, then a blank
    EXPECT_EQ(dos_text_scan_number(text, &value), 1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(dos_text_scan_number(text, &value), 1);
    EXPECT_EQ(value, INT32_MAX);  // held to 32 bits
    // EOF means that the text ran out before a number, and 0 that something else stood in its
    // place.
    EXPECT_EQ(dos_text_scan_number(text, &value), EOF);
    std::fclose(file);
}

TEST(DosTextFile, LineReadsKeepTheLineFeedAndCountZeroBytes) {
    TempDir dir;
    // The length is given because the text holds a zero byte, where a plain literal would end: 7
    // bytes to the first line feed, 5 to the second and 3 for "end" make 15.
    std::FILE* file = std::fopen(dir.write("T.TXT", std::string("abcdef\ng\0h\r\nend", 15)).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    DosTextFile text = dos_text_reader(file);
    char buffer[8];
    // The limit counts characters without the terminator, which is written after them, so 7 is the
    // largest limit this 8-byte buffer can take.
    EXPECT_EQ(dos_text_read_line(text, buffer, 4), 4u);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(dos_text_read_line(text, buffer, 7), 3u);
    EXPECT_STREQ(buffer, "ef\n");
    // The count is the only way to learn this line's length: g, the zero byte, h and the line feed
    // make 4, while strlen would give 1.
    EXPECT_EQ(dos_text_read_line(text, buffer, 7), 4u);
    EXPECT_EQ(std::string(buffer, 4), std::string("g\0h\n", 4));
    EXPECT_EQ(dos_text_read_line(text, buffer, 7), 3u);
    EXPECT_STREQ(buffer, "end");
    EXPECT_EQ(dos_text_read_line(text, buffer, 7), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(text.ended);
    std::fclose(file);
}

TEST(DosTextFile, AReadErrorEndsTheTextAndIsTold) {
    TempDir dir;
    std::FILE* file = std::fopen(dir.write("T.TXT", "text\n").c_str(), "wb");  // cannot be read
    ASSERT_NE(file, nullptr);
    DosTextFile text = dos_text_reader(file);
    char buffer[8];
    // Zero characters are returned at the end of the text and after an error alike; only the
    // failed flag tells the two apart.
    EXPECT_EQ(dos_text_read_line(text, buffer, 7), 0u);
    EXPECT_TRUE(text.failed);
    EXPECT_NE(text.error, 0);
    EXPECT_EQ(dos_text_get(text), EOF);
    std::fclose(file);
}

TEST_F(TextDocument, ARefusedDocumentEndsTheRunNormallyWithItsReason) {
    const ScreenImage picture =
        make_image([](int) { return std::pair<std::uint8_t, std::uint8_t>('.', 0x07); });
    dir.write("SLIDE1.DEB", deb_bytes(picture));
    dir.write("SLIDE1.DET", "12 ,60,4,11,31,0,0\nnever shown\n");
    // The script belongs to the caller, so it is reset before the run, or steps left by an earlier
    // test could still be in it.
    script_reset();
    const RunResult result = run_korvex({dir.path + "/SLIDE1"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("korvex: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("SLIDE1.DET: the header line needs seven numbers\n"), std::string::npos)
        << result.err;
    // run_korvex works in this process, unlike run_program, so the table the run leaves behind can
    // be checked directly.
    EXPECT_EQ(line_count, 0);
}

// A document's notes are optional: a notes file that is not there or is no
// regular file gives no notes and notes nothing, and a diagnostic noted
// before stays the run's; one that is there is read, its CRLF as LF.
TEST_F(TextDocument, SpeakerNotesAreOptionalAndNoteNothing) {
    mkdir((dir.path + "/FOLDER.DEN").c_str(), 0700);
    dir.write("NOTES.DEN", "first\r\nsecond\r\n");
    struct Case {
        const char* name;
        const char* earlier;  // a diagnostic noted before the notes, or nullptr
        const char* notes;
        const char* reported;
    };
    // The last case asks for a lower-case name although the file was written as NOTES.DEN, so the
    // lookup must ignore case. It also follows a case that read the same file, so the notes must
    // be replaced and not appended.
    const Case cases[] = {
        {"MISSING.DEN", nullptr, "", ""},
        {"MISSING.DEN", "earlier", "", "korvex: earlier\n"},
        {"FOLDER.DEN", nullptr, "", ""},
        {"NOTES.DEN", nullptr, "first\nsecond\n", ""},
        {"notes.den", "earlier", "first\nsecond\n", "korvex: earlier\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Noted before the load, so that a diagnostic from the notes would show up in place of
        // "earlier" or beside it.
        if (c.earlier != nullptr) note_diagnostic("%s", c.earlier);
        load_speaker_notes((dir.path + "/" + c.name).c_str());
        EXPECT_EQ(speaker_notes, c.notes);
        EXPECT_EQ(reported_diagnostic(), c.reported);
    }
}
