// Files that people pass around may hold anything. Each hostile input gets a
// defined outcome over the whole program: shown (clipped where it must be),
// or the show ended with its diagnostic line; never a crash, a hang or a
// write outside the screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc/key_codes.hpp"
#include "run/run.hpp"
#include "test_support.hpp"

namespace {

// shown_cut: shown, the text cut at the line table's size, which one line says at the end.
enum class Outcome { shown, shown_cut, ended_with_diagnostic, no_file };

// Cell n holds letter n % 26, so cell 27 is B again, all in one attribute.
const ScreenImage Picture = make_image([](int n) {
    return std::pair<std::uint8_t, std::uint8_t>(static_cast<std::uint8_t>('A' + n % 26), 0x17);
});

// Runs the show on the directory with a few keys that move, scroll and draw,
// then Esc; checks the outcome and that nothing was written off the screen.
void expect_outcome(const TempDir& dir, Outcome outcome) {
    // The script is state shared between runs, so it is reset before this run's keys are queued.
    script_reset();
    for (KeyCode key : {PgDnKey, EndKey, F9Key, DownKey, PgUpKey, RightKey, F10Key, HomeKey}) script_key(key);
    // Esc stays last: the keys before it are there to be tried on the hostile document while it
    // shows.
    script_key(EscKey, 20'000);
    // The guards are filled right before the run and checked right after it, ahead of the switch,
    // so the check covers all four outcomes.
    fill_guards();
    const RunResult result = run_korvex({dir.path + "/*"});
    // EXPECT rather than ASSERT: an ASSERT would return from here on failure and skip the release
    // of the line table below.
    EXPECT_TRUE(guards_intact());
    switch (outcome) {
    case Outcome::shown:
        // The exit codes run against the shell's habit: 1 goes with a document that was shown, 0
        // with a show ended by a diagnostic. Clipping alone must leave standard error empty.
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "");
        break;
    case Outcome::shown_cut:
        EXPECT_EQ(result.exit_code, 1);
        // Only the middle of the line is matched, which leaves the file name and the counts free.
        // The limit is part of the text, so a change of the table's size has to be made here too.
        EXPECT_NE(result.err.find(" lines and a text shows at most 4000: the last "), std::string::npos)
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        break;
    case Outcome::ended_with_diagnostic:
        EXPECT_EQ(result.exit_code, 0);
        // rfind from position 0 can match only at the very start, so this is a prefix test. The
        // newline count after it then rules out a second line.
        EXPECT_EQ(result.err.rfind("korvex: ", 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        break;
    case Outcome::no_file:
        EXPECT_EQ(result.exit_code, 4);
        break;
    }
    // The line table is global and can outlive the run, so it is released here before the next
    // case; a run that ended before loading a text has none.
    if (line_count > 0) release_line_table();
}

// Replaces one field of a header that is otherwise valid, so the outcome hangs on that field
// alone: position 2 with "-5" gives "5,40,-5,10,31,0,0". The position must be 0 to 6; it is not
// checked.
std::string header_with(int position, const std::string& value) {
    std::vector<std::string> fields = {"5", "40", "3", "10", "31", "0", "0"};
    fields[position] = value;
    std::string header;
    for (std::size_t i = 0; i < fields.size(); ++i) header += (i ? "," : "") + fields[i];
    return header + "\r\n";
}

}  // namespace

TEST(HostileInputs, HeaderFieldsNegativeZeroHugeAndOffTheScreen) {
    struct Case {
        int position;  // 0 window_rows ... 6 reserved
        const char* value;
        Outcome outcome;
    };
    // The values sit on both sides of the signed 16-bit range: 32767 and -32768 are accepted,
    // 99999 and -99999 are not. Only fields 0 and 1 also refuse zero and negative values.
    const Case cases[] = {
        {0, "-5", Outcome::ended_with_diagnostic},
        {0, "0", Outcome::ended_with_diagnostic},
        {0, "32767", Outcome::shown},
        {0, "99999", Outcome::ended_with_diagnostic},
        {0, "30", Outcome::shown},
        {1, "-5", Outcome::ended_with_diagnostic},
        {1, "0", Outcome::ended_with_diagnostic},
        {1, "32767", Outcome::shown},
        {1, "-99999", Outcome::ended_with_diagnostic},
        {1, "200", Outcome::shown},
        {2, "-5", Outcome::shown},
        {2, "0", Outcome::shown},
        {2, "32767", Outcome::shown},
        {2, "99999", Outcome::ended_with_diagnostic},
        {2, "24", Outcome::shown},
        {3, "-5", Outcome::shown},
        {3, "0", Outcome::shown},
        {3, "32767", Outcome::shown},
        {3, "99999", Outcome::ended_with_diagnostic},
        {3, "75", Outcome::shown},
        {4, "-5", Outcome::shown},
        {4, "0", Outcome::shown},
        {4, "32767", Outcome::shown},
        {4, "99999", Outcome::ended_with_diagnostic},
        {5, "-5", Outcome::shown},
        {5, "32767", Outcome::shown},
        {6, "-32768", Outcome::shown},
        {6, "99999", Outcome::ended_with_diagnostic},
    };
    // 120 lines give the scrolling keys something to move through, yet stay far below 4000, where
    // the outcome would become shown_cut.
    std::string text;
    for (int i = 0; i < 120; ++i) text += "line " + std::to_string(i) + " of a text with some words\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.position << " = " << c.value);
        TempDir dir;
        dir.write("A.DEB", deb_bytes(Picture));
        dir.write("A.DET", header_with(c.position, c.value) + text);
        expect_outcome(dir, c.outcome);
    }
}

TEST(HostileInputs, ScreenImagesThatAreNotFiles) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        Outcome outcome;
    };
    // The FIFO has no writer, so a plain blocking open would hang, and /dev/zero has no end, so
    // reading it whole would never finish.
    const Case cases[] = {
        {"a directory", [](const std::string& p) { mkdir(p.c_str(), 0700); }, Outcome::no_file},
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, Outcome::no_file},
        {"a device", [](const std::string& p) { (void)!symlink("/dev/zero", p.c_str()); }, Outcome::no_file},
        {"a dangling link", [](const std::string& p) { (void)!symlink("/nonexistent/x", p.c_str()); },
         Outcome::no_file},
        {"a large sparse file",
         [](const std::string& p) {
             // The image's 4007 bytes come first, then ftruncate stretches the file to 16 GiB (1
             // << 34) without writing data. It must still be shown, from its beginning.
             const int fd = open(p.c_str(), O_WRONLY | O_CREAT, 0600);
             (void)!write(fd, deb_bytes(Picture).data(), 4007);
             (void)!ftruncate(fd, 1LL << 34);
             close(fd);
         },
         Outcome::shown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.path + "/A.DEB");
        dir.write("A.DET", "3,20,2,2,31,0,0\r\ntext\r\n");
        expect_outcome(dir, c.outcome);
    }
}

TEST(HostileInputs, AnUnreadableScreenImage) {
    TempDir dir;
    const std::string image = dir.write("A.DEB", deb_bytes(Picture));
    dir.write("A.DET", "3,20,2,2,31,0,0\r\ntext\r\n");
    // The mode is cleared only after the image is written. The file is still a regular one, hence
    // a diagnostic and not no_file.
    chmod(image.c_str(), 0);
    // Permissions do not hold for the superuser, who reads the file anyway.
    expect_outcome(dir, geteuid() == 0 ? Outcome::shown : Outcome::ended_with_diagnostic);
}

TEST(HostileInputs, TextDocumentsOfEveryShape) {
    struct Case {
        const char* name;
        std::string (*text)();
        // A function instead of a string, so that each text is built only when its case runs and
        // the large ones are not all held at once.
        Outcome outcome;
    };
    // The text without a line feed starts right after the seventh number, and its 3,000,000
    // characters still overflow the table. The garbage-only string gives its length, 12, because
    // it contains a zero byte that would otherwise end it.
    const Case cases[] = {
        {"millions of lines",
         [] {
             std::string t = "5,40,3,10,31,0,0\n";
             t.reserve(8'000'000);
             for (int i = 0; i < 2'000'000; ++i) t += "line\n";
             return t;
         },
         Outcome::shown_cut},
        {"no line feed at all", [] { return "5,40,3,10,31,0,0" + std::string(3'000'000, 'x'); },
         Outcome::shown_cut},
        {"binary garbage after the header",
         [] {
             std::string t = "5,40,3,10,31,0,0\n";
             std::uint32_t state = 1;
             for (int i = 0; i < 200'000; ++i) {
                 // A fixed seed and wrapping 32-bit arithmetic give the same bytes on every run.
                 // The top byte is taken because the low bits of such a generator repeat quickly;
                 // the first state, 1015568748, gives 60, a '<'.
                 state = state * 1664525u + 1013904223u;
                 t += static_cast<char>(state >> 24);
             }
             return t;
         },
         Outcome::shown},
        {"binary garbage only", [] { return std::string("\x01\xFF\x00\x1A garbage", 12); },
         Outcome::ended_with_diagnostic},
        {"a header of huge numbers",
         [] { return std::string("99999999999999999999,99999999999,9,9,9,9,9\ntext\n"); },
         Outcome::ended_with_diagnostic},
        {"an empty file", [] { return std::string(); }, Outcome::ended_with_diagnostic},
        {"a header cut short", [] { return std::string("5,40,3,"); }, Outcome::ended_with_diagnostic},
        {"a header of blank-separated numbers", [] { return std::string("5 40 3 10 31 0 0\ntext\n"); },
         Outcome::ended_with_diagnostic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("A.DEB", deb_bytes(Picture));
        dir.write("A.DET", c.text());
        expect_outcome(dir, c.outcome);
    }
}

TEST(HostileInputs, FileNamesInTheDiagnosticShowTheirControlBytesEscaped) {
    // A name sent by someone else must not set the window title or forge a
    // line on standard error: control bytes and bytes that are not UTF-8
    // show in the $'...' form, printable names as they are.
    struct Case {
        std::string name;   // the document's name, less its extension
        std::string shown;  // the name of its text document in the line, after the directory
        bool escaped;       // in $'...'
    };
    // Escapes are octal, so FFh shows as \377. C2 9B is valid UTF-8 but encodes a control
    // character, so it is escaped too. A quote gets its backslash only inside $'...'. The split
    // literal keeps the 2 out of the hex escape.
    const Case cases[] = {
        {"plain-name_1", "plain-name_1.DET", false},
        {"caf\xc3\xa9 \xe2\x98\xba it's", "caf\xc3\xa9 \xe2\x98\xba it's.DET", false},
        {"\x1b]0;owned\a", "\\033]0;owned\\a.DET", true},
        {"two\nlines\r\t", "two\\nlines\\r\\t.DET", true},
        {"bad\xff\xc3 cut", "bad\\377\\303 cut.DET", true},
        {"c1\xc2\x9b"
         "2J",
         "c1\\302\\2332J.DET", true},
        {"it's\x1b[31m", "it\\'s\\033[31m.DET", true},  // (a backslash would be a separator)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        TempDir dir;
        dir.write(c.name + ".DEB", deb_bytes(Picture));
        // A text without a header forces the diagnostic that carries the name.
        dir.write(c.name + ".DET", "no header here\n");
        script_reset();
        const RunResult result = run_korvex({dir.path + "/*"});
        const std::string path = dir.path + "/" + c.shown;
        // The whole of standard error is compared, so a raw newline or Esc from the name would
        // fail. The $' opens before the directory, not before the file name.
        EXPECT_EQ(result.err, "korvex: " + (c.escaped ? "$'" + path + "'" : path) +
                                  ": the header line needs seven numbers\n");
        if (line_count > 0) release_line_table();
    }
}

// The image is valid here, so the document is found and its text fails with a diagnostic, where
// the same kinds of image gave no_file.
TEST(HostileInputs, TextDocumentsThatAreNotFiles) {
    for (const char* kind : {"directory", "fifo", "device"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        dir.write("A.DEB", deb_bytes(Picture));
        const std::string text = dir.path + "/A.DET";
        // kind is a plain pointer; the std::string makes this compare characters, not addresses.
        if (std::string(kind) == "directory") mkdir(text.c_str(), 0700);
        if (std::string(kind) == "fifo") mkfifo(text.c_str(), 0600);
        if (std::string(kind) == "device") (void)!symlink("/dev/zero", text.c_str());
        expect_outcome(dir, Outcome::ended_with_diagnostic);
    }
}
