// What the terminal device writes besides frames: the asciicast recording's
// lines and its file failing, and console text (the exit banner) on the
// user's terminal, as libvterm shows it.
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
#include "vterm_screens.hpp"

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

namespace {

// A terminal that shows the console text: libvterm's screen, counting its bells.
struct ShownText {
    explicit ShownText(const std::string& bytes, int rows_before = 0) : vterm(new_vterm_screen()) {
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks set{};
            set.bell = [](void* user) {
                ++*static_cast<int*>(user);
                return 1;
            };
            return set;
        }();
        vterm_screen_set_callbacks(vterm_obtain_screen(vterm), &callbacks, &bells);
        for (int row = 0; row < rows_before; ++row) vterm_input_write(vterm, "\n", 1);
        vterm_input_write(vterm, bytes.data(), bytes.size());
        vterm_input_write(vterm, "x", 1);  // what the shell writes next
    }
    ~ShownText() { vterm_free(vterm); }
    ShownText(const ShownText&) = delete;
    ShownText& operator=(const ShownText&) = delete;
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell cell;
        vterm_screen_get_cell(vterm_obtain_screen(vterm), VTermPos{row, column}, &cell);
        return cell;
    }
    VTerm* vterm;
    int bells = 0;
};

VTermColor indexed(int index) {
    VTermColor colour;
    vterm_color_indexed(&colour, static_cast<std::uint8_t>(index));
    return colour;
}

VTermColor rgb(int red, int green, int blue) {
    VTermColor colour;
    vterm_color_rgb(&colour, static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                    static_cast<std::uint8_t>(blue));
    return colour;
}

}  // namespace

// The banner's glyphs in its colours (black on cyan, in the 16 colours) as
// a terminal shows them; the line ends move on without colouring anything,
// not even a line the terminal scrolls in at the bottom; what follows is in
// the terminal's own colours.
TEST(ConsoleText, BannerTextInItsColoursAndResetAfter) {
    std::string out;
    const char text[] = "\n\r \xDA\xC4\xBF \n\r";
    append_console_text(out, ColourMode::ansi16, text, sizeof text - 1, 0x30);
    for (const int rows_before : {0, ScreenRows - 1}) {
        SCOPED_TRACE(rows_before == 0 ? "at the top" : "at the bottom: both line ends scroll");
        const ShownText shown(out, rows_before);
        const int row = rows_before == 0 ? 1 : ScreenRows - 2;
        const char32_t glyphs[] = {U' ', U'┌', U'─', U'┐', U' '};
        for (int column = 0; column < 5; ++column) {
            SCOPED_TRACE(column);
            const VTermScreenCell cell = shown.cell(row, column);
            EXPECT_EQ(cell.chars[0] == 0 ? U' ' : cell.chars[0], glyphs[column]);
            EXPECT_TRUE(same_vterm_colour(cell.bg, indexed(6)));
            if (glyphs[column] != U' ') {
                EXPECT_TRUE(same_vterm_colour(cell.fg, indexed(0)));
            }
        }
        for (const int uncoloured_row : {row - 1, row + 1}) {
            const VTermScreenCell line_end = shown.cell(uncoloured_row, 5);
            EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&line_end.bg)) << "row " << uncoloured_row;
        }
        const VTermScreenCell next = shown.cell(row + 1, 0);
        EXPECT_EQ(next.chars[0], U'x');
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&next.fg) && VTERM_COLOR_IS_DEFAULT_BG(&next.bg));
    }
}

// In 24-bit colour the banner is VGA's exact yellow on blue, attribute bit 7
// (blink) not shown; a bell in it rings and colours nothing.
TEST(ConsoleText, TrueColourAndTheBellPassOn) {
    std::string out;
    append_console_text(out, ColourMode::truecolor, "a\ab", 3, 0x9E);
    const ShownText shown(out);
    EXPECT_EQ(shown.bells, 1);
    for (int column = 0; column < 2; ++column) {
        const VTermScreenCell cell = shown.cell(0, column);
        EXPECT_EQ(cell.chars[0], column == 0 ? U'a' : U'b');
        EXPECT_TRUE(same_vterm_colour(cell.fg, rgb(255, 255, 85))) << column;
        EXPECT_TRUE(same_vterm_colour(cell.bg, rgb(0, 0, 170))) << column;
    }
    const VTermScreenCell next = shown.cell(0, 2);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&next.fg) && VTERM_COLOR_IS_DEFAULT_BG(&next.bg));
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
