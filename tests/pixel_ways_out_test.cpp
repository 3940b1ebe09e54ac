// The real program drawing pixels on a fake terminal: a pty whose other end
// this test plays, answering the start-up questions as kitty does (or not
// at all), its output decoded by the image-drawing terminal of the painters'
// tests. Every way out leaves no image behind, Ctrl-Z takes them away until
// fg; a terminal that answers nothing gets text, and is asked on the
// alternate screen; a resize in the middle of the transition ends on the
// --png picture at the new size's scale.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "devices/scripted/script.hpp"
#include "export/export.hpp"
#include "export/picture.hpp"
#include "host/exit_codes.hpp"
#include "pc/key_codes.hpp"
#include "pixel_terminal.hpp"
#include "test_support.hpp"

namespace {

double now_s() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct FakeKitty {
    int master;
    bool answers;          // answers the graphics query as kitty does; else only DA1
    std::string output;    // all the program wrote
    std::string scanned;   // not yet looked through for questions
    PixelTerminal screen;  // what it draws
};

void answer(FakeKitty& terminal, const std::string& bytes) {
    ASSERT_EQ(write(terminal.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Reads what the program wrote for at most `seconds`, answering DA1 (and
// kitty's graphics query); false once the program's side is closed.
bool pump(FakeKitty& terminal, double seconds) {
    const double end = now_s() + seconds;
    while (now_s() < end) {
        pollfd ready = {terminal.master, POLLIN, 0};
        if (poll(&ready, 1, 20) <= 0) continue;
        char bytes[65536];
        const ssize_t count = read(terminal.master, bytes, sizeof bytes);
        if (count <= 0) return false;
        terminal.output.append(bytes, static_cast<std::size_t>(count));
        pixel_terminal_feed(terminal.screen, std::string_view(bytes, static_cast<std::size_t>(count)));
        terminal.scanned.append(bytes, static_cast<std::size_t>(count));
        const std::size_t da1 = terminal.scanned.find("\x1b[c");
        if (da1 != std::string::npos) {
            const bool asked = terminal.scanned.find("\x1b_Gi=31,") < da1;
            answer(terminal,
                   (terminal.answers && asked ? "\x1b_Gi=31;OK\x1b\\" : "") + std::string("\x1b[?62;c"));
            terminal.scanned.erase(0, da1 + 3);
        }
        if (terminal.scanned.size() > 16) terminal.scanned.erase(0, terminal.scanned.size() - 16);
    }
    return true;
}

template <typename Done>
bool pump_until(FakeKitty& terminal, Done done, double seconds = 10) {
    const double started = now_s();
    while (!done() && now_s() - started < seconds) pump(terminal, 0.05);
    return done();
}

// One document, no blinking: its letters in all colours over a text window.
void write_show(const TempDir& show) {
    const ScreenImage image = make_image([](int n) {
        return std::pair<std::uint8_t, std::uint8_t>(static_cast<std::uint8_t>('A' + n % 26),
                                                     static_cast<std::uint8_t>(n % 128));
    });
    show.write("ONE.DEB", deb_bytes(image));
    show.write("ONE.DET", "2,2,60,10,1,30,0\r\nsome text\r\n");
}

winsize size_of(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_xpixel = static_cast<unsigned short>(columns * 8);
    size.ws_ypixel = static_cast<unsigned short>(rows * 16);
    return size;
}

pid_t start_show(FakeKitty& terminal, const TempDir& show, const char* pixels) {
    winsize size = size_of(80, 25);
    const pid_t child = forkpty(&terminal.master, nullptr, nullptr, &size);
    if (child == 0) {
        const rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        setenv("TERM", "xterm-kitty", 1);
        unsetenv("TMUX");
        const std::string pattern = show.path + "/*";
        execl(KORVEX_PROGRAM, KORVEX_PROGRAM, pixels, "--colors=truecolor", "--seed=3", pattern.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Pumps until the program ends; gives its wait status.
int wait_for_end(FakeKitty& terminal, pid_t child) {
    int status = 0;
    pid_t ended = 0;
    const double started = now_s();
    while (ended == 0 && now_s() - started < 20) {
        pump(terminal, 0.1);
        ended = waitpid(child, &status, WNOHANG);
    }
    pump(terminal, 0.2);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the program did not end";
    }
    close(terminal.master);
    return status;
}

bool images_shown(const FakeKitty& terminal) { return !terminal.screen.kitty_images.empty(); }

TEST(PixelWaysOut, EveryWayOutLeavesNoImageBehind) {
    TempDir show;
    write_show(show);
    struct Way {
        const char* name;
        const char* key;
        int signal_number;
        int exit_code;
    };
    const Way ways[] = {
        {"Esc", "\x1b", 0, ExitByEscape},
        {"SIGTERM", nullptr, SIGTERM, ExitTerminated},
        {"SIGINT", nullptr, SIGINT, ExitInterrupt},
        {"SIGHUP", nullptr, SIGHUP, ExitHangUp},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        FakeKitty terminal{-1, true, {}, {}, pixel_terminal(80, 25, 8, 16)};
        const pid_t child = start_show(terminal, show, "--pixels=auto");
        ASSERT_GT(child, 0);
        EXPECT_TRUE(pump_until(terminal, [&] { return images_shown(terminal); })) << "pixels";
        pump(terminal, 1.0);
        if (way.key != nullptr)
            answer(terminal, way.key);
        else
            kill(child, way.signal_number);
        const int status = wait_for_end(terminal, child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == way.exit_code) << status;
        EXPECT_FALSE(images_shown(terminal));
        EXPECT_EQ(terminal.screen.faults, std::vector<std::string>{});
        // The images go before the alternate screen is left.
        EXPECT_LT(terminal.output.rfind("\x1b_Ga=d,d=A"), terminal.output.rfind("\x1b[?1049l"));
    }
}

TEST(PixelWaysOut, CtrlZTakesTheImagesAwayUntilTheShowGoesOn) {
    TempDir show;
    write_show(show);
    FakeKitty terminal{-1, true, {}, {}, pixel_terminal(80, 25, 8, 16)};
    const pid_t child = start_show(terminal, show, "--pixels=kitty");
    ASSERT_GT(child, 0);
    EXPECT_TRUE(pump_until(terminal, [&] { return images_shown(terminal); })) << "pixels";
    pump(terminal, 1.0);
    kill(child, SIGTSTP);
    EXPECT_TRUE(pump_until(terminal, [&] { return !images_shown(terminal); })) << "after Ctrl-Z";
    kill(child, SIGCONT);
    EXPECT_TRUE(pump_until(terminal, [&] { return images_shown(terminal); })) << "after fg";
    answer(terminal, "\x1b");
    const int status = wait_for_end(terminal, child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ExitByEscape) << status;
    EXPECT_FALSE(images_shown(terminal));
}

TEST(PixelWaysOut, ATerminalThatAnswersNothingGetsText) {
    TempDir show;
    write_show(show);
    FakeKitty terminal{-1, false, {}, {}, pixel_terminal(80, 25, 8, 16)};
    const pid_t child = start_show(terminal, show, "--pixels=auto");
    ASSERT_GT(child, 0);
    // The whole screen in text: its cells' letters with their colours.
    EXPECT_TRUE(pump_until(terminal, [&] { return terminal.output.size() > 8000; }))
        << terminal.output.size();
    pump(terminal, 1.0);
    answer(terminal, "\x1b");
    const int status = wait_for_end(terminal, child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ExitByEscape) << status;
    // The question is asked on the alternate screen, where a terminal that
    // prints what it does not know (urxvt) prints it under the first frame.
    EXPECT_LT(terminal.output.find("\x1b[?1049h"), terminal.output.find("\x1b_Gi=31,"));
    EXPECT_EQ(terminal.output.find("\x1b_Ga=T"), std::string::npos);
    EXPECT_EQ(terminal.output.find("\x1bP0;1;0q"), std::string::npos);
}

// The screen the scripted device ends the same show on, as --png draws it.
ScreenPicture expected_picture(const TempDir& show) {
    script_reset();
    script_key(EscKey, 60'000);
    run_korvex({"--seed=3", show.path + "/*"});
    static ScreenPicture picture;
    EXPECT_TRUE(build_glyph_atlas());
    render_screen_picture(glyph_atlas, script.frames.back().cells.data(), 1, 8, picture);
    return picture;
}

TEST(PixelWaysOut, AResizeInTheTransitionEndsOnThePictureAtTheNewScale) {
    TempDir show;
    write_show(show);
    FakeKitty terminal{-1, true, {}, {}, pixel_terminal(80, 25, 8, 16)};
    const pid_t child = start_show(terminal, show, "--pixels=kitty");
    ASSERT_GT(child, 0);
    EXPECT_TRUE(pump_until(terminal, [&] { return images_shown(terminal); })) << "pixels";
    // 170 x 52 cells of 8 x 16: the picture twice as large, 40 and 16 pixels in.
    const winsize larger = size_of(170, 52);
    ASSERT_EQ(ioctl(terminal.master, TIOCSWINSZ, &larger), 0);
    pump(terminal, 0.05);
    terminal.screen.columns = 170;
    terminal.screen.rows = 52;
    terminal.screen.sixel_pixels.assign(170 * 8 * 52 * 16, -1);
    pump(terminal, 3.0);
    const ScreenPicture picture = expected_picture(show);
    const std::vector<int> screen = pixel_terminal_screen(terminal.screen);
    int wrong = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1280; ++x)
            if (screen[static_cast<std::size_t>((16 + y) * 1360 + 40 + x)] != picture.pixels[y / 2][x / 2])
                ++wrong;
    EXPECT_EQ(wrong, 0);
    answer(terminal, "\x1b");
    wait_for_end(terminal, child);
    EXPECT_EQ(terminal.screen.faults, std::vector<std::string>{});
}

}  // namespace
