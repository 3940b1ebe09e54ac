// What the terminal device writes besides frames: the asciicast recording's
// lines and its file failing, and console text (the exit banner) on the
// user's terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/frame.hpp"
#include "pc/screen.hpp"
#include "record/asciicast.hpp"
#include "record/asciicast_sink.hpp"
#include "settings/host_options.hpp"
#include "test_support.hpp"
#include "vt/console_text.hpp"

TEST(Asciicast, HeaderNamesTheScreenSize) {
    std::string out;
    append_asciicast_header(out, 1766400000);
    EXPECT_EQ(out, "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1766400000}\n");
}

TEST(Asciicast, OutputEventsEscapeWhatJsonMust) {
    std::string out;
    append_asciicast_output(out, 1.5, "\x1b[1;1H\"a\\b\"\r\n\x7f\u2592");
    EXPECT_EQ(out, "[1.500000, \"o\", \"\\u001b[1;1H\\\"a\\\\b\\\"\\u000d\\u000a\\u007f\u2592\"]\n");
}

TEST(ConsoleText, BannerTextInItsColoursAndResetAfter) {
    std::string out;
    const char text[] = "\n\r \xDA\xC4\xBF \n\r";
    append_console_text(out, ColourMode::ansi16, text, sizeof text - 1, 0x30);
    // Black on cyan around the glyphs only; the line ends pass uncoloured.
    EXPECT_EQ(out, "\n\r\x1b[30;46m \u250C\u2500\u2510 \x1b[0m\n\r");
}

TEST(ConsoleText, TrueColourAndTheBellPassOn) {
    std::string out;
    append_console_text(out, ColourMode::truecolor, "a\ab", 3, 0x1E);
    EXPECT_EQ(out,
              "\x1b[38;2;255;255;85;48;2;0;0;170ma\x1b[0m\a"
              "\x1b[38;2;255;255;85;48;2;0;0;170mb\x1b[0m");
}

// A recording whose file fails: a full disk (ENOSPC) or a FIFO whose reader
// has gone (EPIPE, which must not end the program by SIGPIPE). The sink
// stops at the first failure, and the end of the run says so in one line
// naming the file; the frames after it are dropped without a word.
TEST(AsciicastSink, AFailingFileStopsTheRecordingWithOneLine) {
    TempDir directory;
    const std::string fifo = directory.path + "/reader\x1bgone.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* file;
        const char* reason;
        const char* shown_name;
    };
    const Case cases[] = {
        {"/dev/full", "No space left on device", "/dev/full"},
        {fifo.c_str(), "Broken pipe", "\\033gone.fifo'"},
    };
    for (const Case& c : cases) {
        reset_host();
        reset_pc();
        host_options.record_file = c.file;
        // The FIFO's reader opens it first, so that the sink's open does not
        // wait for one, and leaves once the recording has started.
        const int reader = std::string(c.file) == fifo ? open(c.file, O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_TRUE(AsciicastSink.start(0)) << c.file;
        if (reader >= 0) close(reader);
        for (int frame = 1; frame <= 3; ++frame) {
            screen_memory.cells[0] = static_cast<std::uint8_t>('0' + frame);  // each frame differs
            AsciicastSink.frame(capture_frame(frame * 1'000'000'000LL, false));
        }
        AsciicastSink.finish(4'000'000'000LL);
        sigset_t pending;
        sigpending(&pending);
        EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << c.file << ": a SIGPIPE is left pending";
        testing::internal::CaptureStderr();
        report_diagnostic();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("korvex: the recording to "), 0U) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find(c.shown_name), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than one line: " << said;
    }
    host_options.record_file = nullptr;
}
