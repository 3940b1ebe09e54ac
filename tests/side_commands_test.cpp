// The side commands: the blank screen that only F7 ends, the printer
// listing byte for byte through each kind of printer (and printers that fail
// or never read), and the command shell from COMSPEC or SHELL, with its
// messages, its signals and the picture brought back afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "transitions/transitions.hpp"
#include "viewer_test_support.hpp"

namespace {

constexpr KeyCode Esc = EscKey, ShiftF7 = ShiftF7Key, F7 = F7Key, F8 = F8Key, LetterA = LetterAKey,
                  Down = DownKey;

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

// True when every child of this process has been reaped.
bool no_child_left() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// A printer that took the whole listing may still be writing it out when
// print_text returns; waits for it (generously, on a busy machine) to end.
bool printers_end() {
    for (int tries = 0; tries < 3000; ++tries) {
        const pid_t ended = waitpid(-1, nullptr, WNOHANG);
        if (ended < 0 && errno == ECHILD) return true;
        if (ended == 0) usleep(10'000);
    }
    return false;
}

// The document's picture, and another picture on the screen: the viewer's
// window over it, say.
struct Screens {
    Screens() {
        reset_pc();
        reset_host();
        select_video_buffer();
        set_cursor_shape(0);  // as the viewer has it
        script_reset();
        screen_image = make_image([](int n) {
            return std::pair<std::uint8_t, std::uint8_t>(static_cast<std::uint8_t>('a' + n % 26), 0x1E);
        });
        const ScreenImage window =
            make_image([](int) { return std::pair<std::uint8_t, std::uint8_t>('#', 0x4F); });
        std::memcpy(screen_memory.cells, window.data(), ScreenBytes);
    }
    bool picture_is_back() const {
        return std::memcmp(screen_memory.cells, screen_image.data(), ScreenBytes) == 0;
    }
};

// The LineTable holding these entries for the time of a test.
struct Listing {
    explicit Listing(std::vector<std::string> texts) : entries(std::move(texts)) {
        for (std::size_t k = 0; k < entries.size(); ++k) LineTable[k] = entries[k].data();
        line_count = static_cast<std::int16_t>(entries.size());
    }
    ~Listing() {
        for (char*& entry : LineTable) entry = nullptr;
        line_count = 0;
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    std::vector<std::string> entries;
};

// Entries that name themselves: "E0000", "E0001", ...
std::vector<std::string> numbered_entries(int count) {
    std::vector<std::string> entries;
    for (int k = 0; k < count; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "E%04d", k);
        entries.push_back(name);
    }
    return entries;
}

// One printed line: the entry's bytes, then vertical tab and carriage return.
std::string printed(const std::string& bytes) { return bytes + "\x0B\x0D"; }

// Printing into a file that KORVEX_PRINTER names.
struct PrintToFile : testing::Test {
    void SetUp() override { setenv("KORVEX_PRINTER", printer_file.c_str(), 1); }
    QuietSideCommands quiet;
    TempDir dir;
    const std::string printer_file = dir.path + "/printer";
};

}  // namespace

// --- Blank screen ----------------------------------------------------------

TEST(BlankScreen, OnlyF7BringsThePictureBackWithANewTransition) {
    Screens screens;
    console.attribute = 0x1F;
    previous_effect = 3;
    script_keys({Esc, ShiftF7, LetterA, 0x0000, F7, Down});
    blank_screen();

    // Blank in light grey on black while it waited, every key before F7 gone.
    ASSERT_FALSE(script.frames.empty());
    const ScreenFrame& blank = script.frames.front();
    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        ASSERT_EQ(blank.cells[offset], ' ') << "cell " << offset / 2;
        ASSERT_EQ(blank.cells[offset + 1], 0x0F) << "cell " << offset / 2;
    }
    EXPECT_FALSE(blank.cursor_visible);
    EXPECT_TRUE(screens.picture_is_back());
    EXPECT_NE(previous_effect, 3);
    EXPECT_EQ(console.attribute, 0x0F);  // the black background stays
    EXPECT_EQ(read_key(), Down);         // the key after F7 is still there
}

// --- Printing --------------------------------------------------------------

TEST_F(PrintToFile, FormFeedsAfterEntry55AndEvery55ThereafterAndAtTheEnd) {
    struct Case {
        int entries;
        std::vector<int> form_feeds_after;  // entries followed by a page break
    };
    const Case cases[] = {
        {1, {}}, {55, {}}, {56, {55}}, {57, {55}}, {111, {55, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        std::filesystem::remove(printer_file);
        Listing listing(numbered_entries(c.entries));
        std::string expected;
        for (int k = 0; k < c.entries; ++k) {
            expected += printed(listing.entries[k]);
            for (int after : c.form_feeds_after) {
                if (after == k) expected += '\x0C';
            }
        }
        expected += '\x0C';
        print_text();
        EXPECT_EQ(file_text(printer_file), expected);
    }
}

TEST_F(PrintToFile, FiftySixEntriesEndInTwoFormFeeds) {
    Listing listing(numbered_entries(56));
    print_text();
    const std::string bytes = file_text(printer_file);
    EXPECT_EQ(bytes.substr(bytes.size() - 9), "E0055\x0B\x0D\x0C\x0C");
    EXPECT_EQ(bytes.find('\x0C'), bytes.size() - 2);
}

TEST_F(PrintToFile, EntriesAreCutAt80BytesOrTheirZeroByte) {
    const std::string eighty(80, 'x');
    Listing listing({eighty + "TAIL", eighty, std::string("ab\0cd", 5), ""});
    print_text();
    EXPECT_EQ(file_text(printer_file),
              printed(eighty) + printed(eighty) + printed("ab") + printed("") + "\x0C");
}

TEST_F(PrintToFile, BytesBelow20hPrintAsFAhAndAllOthersUnchanged) {
    Listing listing({std::string("\x01\x09\x0A\x0D\x1B\x1F", 6), "\x20\x7E\x7F\x80\xB3\xFE\xFF"});
    print_text();
    EXPECT_EQ(file_text(printer_file),
              printed("\xFA\xFA\xFA\xFA\xFA\xFA") + printed("\x20\x7E\x7F\x80\xB3\xFE\xFF") + "\x0C");
}

TEST_F(PrintToFile, LineEndsThatDrawingBlankedPrintAsBlanks) {
    reset_pc();
    reset_host();
    select_video_buffer();
    window_layout.window_width = 8;
    window_layout.text_attribute = 0x1E;
    Listing listing({"one\n    ", "two\n    "});
    draw_text_line(1, 1, LineTable[0]);  // only the first has been shown
    script_reset();
    print_text();
    EXPECT_EQ(file_text(printer_file), printed("one     ") + printed("two\xFA    ") + "\x0C");
    EXPECT_EQ(script.shows, 0);  // printing shows nothing
}

TEST_F(PrintToFile, AnEmptyTextIsOneFormFeed) {
    Listing listing({});
    print_text();
    EXPECT_EQ(file_text(printer_file), "\x0C");
}

TEST_F(PrintToFile, EachPrintCommandIsAppended) {
    Listing listing({"first"});
    print_text();
    listing.entries[0] = "again";
    LineTable[0] = listing.entries[0].data();
    print_text();
    EXPECT_EQ(file_text(printer_file), printed("first") + "\x0C" + printed("again") + "\x0C");
}

TEST(Printing, APipedCommandReadsTheListing) {
    QuietSideCommands quiet;
    TempDir dir;
    setenv("KORVEX_PRINTER", ("|cat > '" + dir.path + "/piped'").c_str(), 1);
    Listing listing({"line", std::string("\x03", 1)});
    print_text();
    ASSERT_TRUE(printers_end());
    EXPECT_EQ(file_text(dir.path + "/piped"), printed("line") + printed("\xFA") + "\x0C");
}

TEST(Printing, APrinterSlowerThanTheViewerStillPrintsAWholeListing) {
    // The listing fits into the pipe at once; the printer takes its time.
    QuietSideCommands quiet;
    TempDir dir;
    setenv("KORVEX_PRINTER", ("|sleep 1.5; cat > '" + dir.path + "/slow'").c_str(), 1);
    Listing listing({"slow"});
    print_text();
    ASSERT_TRUE(printers_end());
    EXPECT_EQ(file_text(dir.path + "/slow"), printed("slow") + "\x0C");
}

TEST(Printing, UnsetTheSpoolerTakesTheListingRaw) {
    // A spooler of the test's own, found on PATH as lp would be.
    QuietSideCommands quiet;
    TempDir dir;
    const std::string spooler =
        dir.write("lp", "#!/bin/sh\necho \"$@\" > '" + dir.path + "/arguments'\ncat > '" + dir.path +
                            "/job'\necho noise; echo noise >&2\n");
    chmod(spooler.c_str(), 0755);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (dir.path + ":" + path).c_str(), 1);
    unsetenv("KORVEX_PRINTER");
    Listing listing({"raw"});
    print_text();
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(printers_end());
    EXPECT_EQ(file_text(dir.path + "/arguments"), "-o raw\n");
    EXPECT_EQ(file_text(dir.path + "/job"), printed("raw") + "\x0C");
}

TEST(Printing, APrinterThatFailsOrNeverReadsIsGivenUpQuietly) {
    QuietSideCommands quiet;
    TempDir dir;
    const std::string fifo = dir.path + "/fifo";  // a device nobody reads
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string printers[] = {
        "|exit 3",    // ends before reading: writes meet EPIPE
        "|sleep 30",  // never reads: the pipe fills up
        "|/nonexistent-printer-program",
        dir.path + "/no/such/directory/printer",
        fifo,
    };
    // More than a pipe holds, so that a printer that does not read blocks.
    Listing listing(std::vector<std::string>(4000, std::string(80, 'p')));
    for (const std::string& printer : printers) {
        SCOPED_TRACE(printer);
        setenv("KORVEX_PRINTER", printer.c_str(), 1);
        print_text();  // returns; the listing is lost
        EXPECT_TRUE(no_child_left());
    }
    // And a printer after them still gets its listing whole.
    setenv("KORVEX_PRINTER", (dir.path + "/printer").c_str(), 1);
    print_text();
    EXPECT_EQ(file_text(dir.path + "/printer").size(), 4000u * 82 + 4000 / 55 + 1);
}

TEST(Printing, APrinterThatStartsLateStillGetsAListingLargerThanAPipe) {
    // The printer begins to read 0.3 s after the listing starts to flow, well
    // within the second it is given; the listing is several pipes' worth.
    QuietSideCommands quiet;
    TempDir dir;
    setenv("KORVEX_PRINTER", ("|sleep 0.3; cat > '" + dir.path + "/late'").c_str(), 1);
    Listing listing(std::vector<std::string>(4000, std::string(80, 'p')));
    print_text();
    ASSERT_TRUE(printers_end());
    EXPECT_EQ(file_text(dir.path + "/late").size(), 4000u * 82 + 4000 / 55 + 1);
}

TEST(Printing, AFailedPrintIsToldInOneLineAtTheEndOfTheRun) {
    QuietSideCommands quiet;
    TempDir dir;
    dir.write("A.DEB",
              deb_bytes(make_image([](int) { return std::pair<std::uint8_t, std::uint8_t>('a', 0x1E); })));
    // More than a pipe holds, so that a printer that does not read blocks.
    std::string text = "5,40,3,10,31,0,0\n";
    for (int i = 0; i < 2000; ++i) text += std::string(80, 'p') + "\n";
    dir.write("A.DET", text);
    const std::string read_only = dir.write("read-only", "");
    chmod(read_only.c_str(), 0444);
    TempDir no_programs;
    struct Case {
        std::string printer;  // KORVEX_PRINTER; empty: unset, with no lp on PATH
        std::string reason;   // empty: printed, nothing said
    };
    std::vector<Case> cases = {
        {dir.path + "/printer", ""},
        {"/dev/full", "/dev/full: No space left on device"},
        {dir.path, dir.path + ": Is a directory"},
        {"|exit 3", "|exit 3: ended with exit status 3"},
        {"|/nonexistent-printer-program", "|/nonexistent-printer-program: command not found"},
        {"|sleep 30", "|sleep 30: it took no more of it within a second"},
        {"", "lp: command not found"},
    };
    if (geteuid() != 0)
        cases.push_back({read_only, read_only + ": Permission denied"});  // root writes anyway
    const std::string path = std::getenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        if (c.printer.empty()) {
            unsetenv("KORVEX_PRINTER");
            setenv("PATH", no_programs.path.c_str(), 1);
        } else {
            setenv("KORVEX_PRINTER", c.printer.c_str(), 1);
        }
        script_reset();
        script_keys({F8, F8, Esc});  // two failures still make one line
        const RunResult result = run_korvex({dir.path + "/A"});
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err,
                  c.reason.empty() ? "" : "korvex: the listing could not be printed: " + c.reason + "\n");
        if (line_count > 0) release_line_table();
    }
    EXPECT_TRUE(printers_end());
}

// --- Command shell ---------------------------------------------------------

namespace {

// The messages of a shell that could not start, as the console shows them.
const std::string Prompt = "Type 'EXIT' to resume document display\r\n";
const std::string Failed = "shell unsucessful";

// Makes an executable shell script in the directory; gives its path.
std::string write_script(const TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.write(name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
}

// Restores a signal's action at the end of a test.
struct SavedSignal {
    explicit SavedSignal(int signal_number) : number(signal_number) { sigaction(number, nullptr, &saved); }
    ~SavedSignal() { sigaction(number, &saved, nullptr); }
    SavedSignal(const SavedSignal&) = delete;
    SavedSignal& operator=(const SavedSignal&) = delete;
    int number;
    struct sigaction saved {};
};

volatile sig_atomic_t signals_caught = 0;
void count_signal(int) { signals_caught = signals_caught + 1; }

}  // namespace

TEST(DosShell, WithNoInterpreterNamedTheMessagesShowAndThePictureComesBack) {
    QuietSideCommands quiet;  // COMSPEC and SHELL unset
    Screens screens;
    previous_effect = 5;
    open_dos_shell();
    EXPECT_EQ(console_text(), Prompt + Failed);
    EXPECT_EQ(script.hand_overs, 0);
    EXPECT_TRUE(screens.picture_is_back());
    EXPECT_NE(previous_effect, 5);
    EXPECT_FALSE(console.cursor_visible);
    EXPECT_EQ(console.line_wrap, 0);
}

TEST(DosShell, RunsTheInterpreterThatCOMSPECOrSHELLNames) {
    struct Case {
        const char* name;
        bool comspec, shell;  // which of the two name a script
        const char* ran;      // the file the script that ran writes
    };
    const Case cases[] = {
        {"COMSPEC alone", true, false, "comspec"},
        {"SHELL when COMSPEC is unset", false, true, "shell"},
        {"COMSPEC before SHELL", true, true, "comspec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuietSideCommands quiet;
        TempDir dir;
        // Its exit code is the interpreter's own business.
        if (c.comspec)
            setenv("COMSPEC",
                   write_script(dir, "c.sh", "echo > '" + dir.path + "/comspec'\nexit 7\n").c_str(), 1);
        if (c.shell)
            setenv("SHELL", write_script(dir, "s.sh", "echo > '" + dir.path + "/shell'\n").c_str(), 1);
        Screens screens;
        open_dos_shell();
        EXPECT_TRUE(file_exists(dir.path + "/" + c.ran));
        EXPECT_EQ(file_exists(dir.path + "/comspec") + file_exists(dir.path + "/shell"), 1);
        EXPECT_EQ(console_text(), Prompt);
        EXPECT_EQ(script.hand_overs, 1);
        EXPECT_EQ(script.take_backs, 1);
        EXPECT_TRUE(screens.picture_is_back());
        EXPECT_TRUE(no_child_left());
        // The reader saw the prompt on a cleared screen, the cursor below it.
        ASSERT_FALSE(script.frames.empty());
        const ScreenFrame& handed_over = script.frames.front();
        EXPECT_EQ(script_row_text(handed_over, 1),
                  "Type 'EXIT' to resume document display" + std::string(42, ' '));
        EXPECT_EQ(script_row_text(handed_over, 2), std::string(80, ' '));
        EXPECT_TRUE(handed_over.cursor_visible);
        EXPECT_EQ(handed_over.cursor_column, 1);
        EXPECT_EQ(handed_over.cursor_row, 2);
    }
}

TEST(DosShell, AnInterpreterThatCannotStartGivesTheMessage) {
    QuietSideCommands quiet;
    TempDir dir;
    const std::string not_executable = dir.write("plain", "#!/bin/sh\necho > '" + dir.path + "/ran'\n");
    const std::string cases[] = {not_executable, dir.path, dir.path + "/missing"};
    for (const std::string& comspec : cases) {
        SCOPED_TRACE(comspec);
        setenv("COMSPEC", comspec.c_str(), 1);
        Screens screens;
        open_dos_shell();
        EXPECT_EQ(console_text(), Prompt + Failed);
        EXPECT_EQ(script.take_backs, script.hand_overs);
        EXPECT_TRUE(screens.picture_is_back());
        EXPECT_TRUE(no_child_left());
    }
    EXPECT_FALSE(file_exists(dir.path + "/ran"));
}

TEST(DosShell, TheInterpreterGetsDefaultSignalsWhileKorvexIgnoresInterruptAndQuit) {
    QuietSideCommands quiet;
    TempDir dir;
    SavedSignal interrupt(SIGINT), quit(SIGQUIT);
    struct sigaction counting {};
    counting.sa_handler = count_signal;
    sigemptyset(&counting.sa_mask);
    sigaction(SIGINT, &counting, nullptr);
    sigaction(SIGQUIT, &counting, nullptr);
    signals_caught = 0;
    // Ctrl-C, Ctrl-\ and Ctrl-Z in the shell reach KORVEX too; it must not act on them.
    setenv("COMSPEC",
           write_script(dir, "shell",
                        // Read by the shell itself: a command it forks would see the
                        // mask the shell blocks all signals with while forking.
                        "while read -r line; do case $line in SigBlk*|SigIgn*) echo \"$line\";; "
                        "esac; done < /proc/$$/status > '" +
                            dir.path +
                            "/signals'\n"
                            "kill -INT $PPID\nkill -QUIT $PPID\nkill -TSTP $PPID\n")
               .c_str(),
           1);
    Screens screens;
    EXPECT_EQ(run_shell(""), 0);
    // Signals 32 and 33 belong to the C library, which lets nobody change
    // them; whatever the test's own parent left there stays.
    const std::string signals = file_text(dir.path + "/signals");
    ASSERT_EQ(signals.size(), 50u) << signals;
    constexpr std::uint64_t LibraryOwned = 0x180000000;
    EXPECT_EQ(std::stoull(signals.substr(8, 16), nullptr, 16), 0u) << signals;  // nothing blocked
    EXPECT_EQ(std::stoull(signals.substr(33, 16), nullptr, 16) & ~LibraryOwned, 0u)
        << signals;  // nothing ignored
    EXPECT_EQ(signals_caught, 0);
    // Afterwards KORVEX's own handlers are back.
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, count_signal);
    sigaction(SIGQUIT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, count_signal);
    raise(SIGINT);
    EXPECT_EQ(signals_caught, 1);
}
