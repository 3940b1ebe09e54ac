// The real program on a pseudo-terminal whose reader is slow, or reads nothing
// for a while: the transition still runs on its own clock to its end (the
// terminal is written without waiting), and once the reader has caught up it
// shows the show's last frame, not one of those dropped on the way.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dos/dos.hpp"
#include "pc/screen.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"
#include "vterm_screens.hpp"

namespace {

constexpr long LinkBytesPerSecond = 20'000;  // a slow link
constexpr int SliceMs = 10;                  // the reader takes its share this often
constexpr double QuietSeconds = 1.5;         // no byte for this long: the program has said all
constexpr double GenerousSeconds = 60;       // what no wait of this show comes near, however busy

double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The effect's number by its name.
int effect_named(std::string_view name) {
    for (int effect = 0; effect < EffectCount; ++effect)
        if (name == Effects[effect].name) return effect;
    ADD_FAILURE() << "no effect " << name;
    return 0;
}

// A seed whose first transition is the effect, drawn as the program draws.
std::uint16_t seed_for_first_effect(int effect) {
    for (std::uint16_t seed = 1;; ++seed) {
        seed_random(seed);
        previous_effect = 0;
        const int first = choose_effect();
        previous_effect = 0;
        if (first == effect) return seed;
    }
}

// The times of an asciicast's events (the header left out).
std::vector<double> event_times(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::vector<double> times;
    while (std::getline(in, line))
        if (line.starts_with("[") && line.ends_with("]"))
            times.push_back(std::strtod(line.c_str() + 1, nullptr));
    return times;
}

struct Link {
    pid_t child;
    int master;
    VTerm* reader;  // what the user's terminal shows
    long bytes_read;
};

// The program on a new 80 x 25 pty, recording, in 24-bit colour.
Link start_program(const std::vector<std::string>& arguments) {
    winsize size{};
    size.ws_col = ScreenColumns;
    size.ws_row = ScreenRows;
    Link link{-1, -1, new_vterm_screen(), 0};
    link.child = forkpty(&link.master, nullptr, nullptr, &size);
    if (link.child == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("COLORTERM", "truecolor", 1);
        unsetenv("TMUX");
        unsetenv("STY");
        std::vector<char*> argv = {const_cast<char*>(KORVEX_PROGRAM)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(KORVEX_PROGRAM, argv.data());
        _exit(127);
    }
    return link;
}

// Reads at the link's rate until nothing has come for QuietSeconds, or
// the program has closed the terminal; false when that took longer than
// GenerousSeconds.
bool read_until_quiet(Link& link) {
    const double give_up = now_s() + GenerousSeconds;
    double last_byte = now_s();
    std::vector<char> buffer(static_cast<std::size_t>(LinkBytesPerSecond * SliceMs / 1000));
    while (now_s() - last_byte < QuietSeconds) {
        if (now_s() > give_up) return false;
        pollfd ready = {link.master, POLLIN, 0};
        if (poll(&ready, 1, SliceMs) > 0) {
            const ssize_t count = read(link.master, buffer.data(), buffer.size());
            if (count <= 0) return true;  // the program has gone
            vterm_input_write(link.reader, buffer.data(), static_cast<std::size_t>(count));
            link.bytes_read += count;
            last_byte = now_s();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(SliceMs));
    }
    return true;
}

// Esc, then the program's last bytes read until it has gone; its exit code.
int end_program(Link& link) {
    if (write(link.master, "\x1b", 1) != 1) ADD_FAILURE() << "Esc not sent";
    read_until_quiet(link);
    int status = 0;
    const double give_up = now_s() + GenerousSeconds;
    pid_t ended = 0;
    while ((ended = waitpid(link.child, &status, WNOHANG)) == 0 && now_s() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(SliceMs));
    if (ended != link.child) {
        kill(link.child, SIGKILL);
        waitpid(link.child, &status, 0);
        ADD_FAILURE() << "the program did not end after Esc";
    }
    close(link.master);
    vterm_free(link.reader);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ReaderCase {
    const char* what;
    bool pauses;  // reads nothing until the transition is over in the recording
};

TEST(SlowLink, TheTransitionKeepsTimeAndTheLastFrameIsShown) {
    // The curtains: the effect that sends the most bytes.
    const int effect = effect_named("drop_curtains");
    const std::uint16_t seed = seed_for_first_effect(effect);
    const double waiting_s = Effects[effect].waits * Effects[effect].wait_ms / 1000.0;
    // A picture of many colours, none blinking (a blink would show the
    // newest frame by itself): each frame of the effect costs many bytes.
    const ScreenImage image = make_image([](int n) {
        return std::pair<std::uint8_t, std::uint8_t>(0xB0 + n % 4, static_cast<std::uint8_t>(n * 37 % 0x80));
    });
    const ReaderCase cases[] = {
        {"a reader that takes nothing until the transition is over", true},
        {"a slow reader all along", false},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("CURTAIN.DEB", deb_bytes(image));
        dir.write("CURTAIN.DET", "1,20,3,3,31,0,0\r\nA slow link.\r\n");
        const std::string cast = dir.path + "/show.cast";
        Link link = start_program({"--seed=" + std::to_string(seed), "--colors=truecolor", "--record=" + cast,
                                   dir.path + "/CURTAIN"});
        ASSERT_GT(link.child, 0);
        if (c.pauses) {
            // Nobody reads: a terminal written with waiting would hold the
            // program at its first large frame, and the recording would stop.
            const double give_up = now_s() + GenerousSeconds;
            std::vector<double> times = event_times(cast);
            // The last step's frame comes after the last wait; one step less
            // leaves room for rounding in the recording's times.
            const double transition_s = waiting_s - Effects[effect].wait_ms / 1000.0;
            while ((times.empty() || times.back() - times.front() < transition_s) && now_s() < give_up) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                times = event_times(cast);
            }
            ASSERT_FALSE(times.empty());
            EXPECT_GE(times.back() - times.front(), transition_s)
                << "the transition's waits did not run on while the terminal took nothing";
        }
        // The recording holds every frame: replayed whole, it ends on the
        // last. A quiet spell may only be the machine being busy, so the
        // reader reads on while its screen differs, within the generous bound.
        const double give_up = now_s() + GenerousSeconds;
        int differing = -1;
        std::size_t recorded_bytes = 0;
        while (differing != 0 && now_s() < give_up) {
            if (!read_until_quiet(link)) break;
            const std::string recorded = asciicast_output(cast);
            recorded_bytes = recorded.size();
            VTerm* expected = new_vterm_screen();
            vterm_input_write(expected, recorded.data(), recorded.size());
            differing = differing_cells(link.reader, expected);
            vterm_free(expected);
        }
        EXPECT_EQ(differing, 0) << "cells the reader's screen shows wrong once it has caught up";
        EXPECT_LT(link.bytes_read, static_cast<long>(recorded_bytes))
            << "the link was slow enough to drop frames";
        EXPECT_EQ(end_program(link), 1) << "Esc ends the show";
    }
}

}  // namespace
