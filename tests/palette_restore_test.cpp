// The real program on a fake terminal: a pty whose other end this test
// plays, answering the start-up questions as a terminal does (its palette
// with one entry the user set, the answers ended as xterm, urxvt or st end
// them) and ignoring OSC 104 as st and mlterm do. Whichever way the show
// ends, the palette read back afterwards is the user's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "host/exit_codes.hpp"
#include "pc/key_codes.hpp"
#include "test_support.hpp"

namespace {

// How the fake terminal ends its answers to OSC 4 questions.
enum class Ending { st, bare_escape, bel, never };

struct FakeTerminal {
    int master;
    Ending ending;
    std::array<std::string, 16> palette;
    std::string pending;  // output not yet read through
    bool vga_set;         // the program set entry 15 to VGA's white
    bool answered_da1;
};

double now_s() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void answer(FakeTerminal& terminal, const std::string& bytes) {
    ASSERT_EQ(write(terminal.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// One OSC string from the program: a palette question or setting; OSC 104
// is ignored.
void take_osc(FakeTerminal& terminal, const std::string& body) {
    if (!body.starts_with("4;")) return;
    const std::size_t semicolon = body.find(';', 2);
    if (semicolon == std::string::npos) return;
    const int entry = std::atoi(body.substr(2, semicolon - 2).c_str());
    if (entry < 0 || entry > 15) return;
    const std::string colour = body.substr(semicolon + 1);
    if (colour == "?") {
        const char* end = terminal.ending == Ending::st            ? "\x1b\\"
                          : terminal.ending == Ending::bare_escape ? "\x1b"
                          : terminal.ending == Ending::bel         ? "\x07"
                                                                   : "";
        answer(terminal, "\x1b]4;" + std::to_string(entry) + ";" + terminal.palette[entry] + end);
        return;
    }
    terminal.palette[entry] = colour;
    if (entry == 15 && colour == "rgb:ff/ff/ff") terminal.vga_set = true;
}

// Reads what the program wrote and answers its questions, for at most
// `seconds`; false once the program's side is closed.
bool pump(FakeTerminal& terminal, double seconds) {
    const double end = now_s() + seconds;
    while (now_s() < end) {
        pollfd ready = {terminal.master, POLLIN, 0};
        if (poll(&ready, 1, 20) <= 0) continue;
        char bytes[4096];
        const ssize_t count = read(terminal.master, bytes, sizeof bytes);
        if (count <= 0) return false;
        terminal.pending.append(bytes, static_cast<std::size_t>(count));
        for (;;) {
            const std::size_t osc = terminal.pending.find("\x1b]");
            const std::size_t da1 = terminal.pending.find("\x1b[c");
            if (da1 != std::string::npos && (osc == std::string::npos || da1 < osc)) {
                // Never ended answers are followed by no DA1 answer either.
                if (terminal.ending != Ending::never) answer(terminal, "\x1b[?62;22c");
                terminal.answered_da1 = true;
                terminal.pending.erase(0, da1 + 3);
                continue;
            }
            if (osc == std::string::npos) break;
            const std::size_t st = terminal.pending.find("\x1b\\", osc);
            if (st == std::string::npos) break;
            take_osc(terminal, terminal.pending.substr(osc + 2, st - osc - 2));
            terminal.pending.erase(0, st + 2);
        }
        if (terminal.pending.size() > 65536) terminal.pending.erase(0, terminal.pending.size() - 16);
    }
    return true;
}

// Pumps until `done` holds, for at most 10 s; gives whether it held.
template <typename Done>
bool pump_until(FakeTerminal& terminal, Done done) {
    const double started = now_s();
    while (!done() && now_s() - started < 10) pump(terminal, 0.05);
    return done();
}

// A show of one document: F6 after it is the last document's normal end.
void write_show(const TempDir& show) {
    const ScreenImage image = make_image([](int n) {
        return std::pair<std::uint8_t, std::uint8_t>(static_cast<std::uint8_t>('A' + n % 26),
                                                     static_cast<std::uint8_t>(n % 256));
    });
    show.write("ONE.DEB", deb_bytes(image));
    show.write("ONE.DET", "2,2,60,10,1,30,0\r\nsome text\r\n");
}

// A palette of the terminal's, with entry 1 the user's own.
std::array<std::string, 16> users_palette() {
    std::array<std::string, 16> palette;
    for (int entry = 0; entry < 16; ++entry) palette[entry] = "rgb:cdcd/0000/00" + std::to_string(10 + entry);
    palette[1] = "rgb:1212/3434/5656";
    return palette;
}

// The program on a new pty, its controlling terminal, with --colors=auto;
// gives its pid (a child that could not start exits 127).
pid_t start_show(FakeTerminal& terminal, const TempDir& show) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    const pid_t child = forkpty(&terminal.master, nullptr, nullptr, &size);
    if (child == 0) {
        const rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("COLORTERM");
        const std::string pattern = show.path + "/*";
        execl(KORVEX_PROGRAM, KORVEX_PROGRAM, "--colors=auto", "--seed=3", pattern.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// How the show is ended once it is up.
struct Way {
    const char* name;
    const char* key;  // typed, or nullptr
    int signal_number;
    Ending ending;
    int exit_code;  // or -1: dies of the signal
};

TEST(PaletteRestore, TheUsersPaletteIsBackAfterEveryWayOut) {
    TempDir show;
    write_show(show);
    const Way ways[] = {
        {"Esc", "\x1b", 0, Ending::st, ExitByEscape},
        {"F6 after the last document", "\x1b[17~", 0, Ending::bare_escape, ExitNormal},
        {"SIGTERM", nullptr, SIGTERM, Ending::bel, ExitTerminated},
        {"SIGHUP", nullptr, SIGHUP, Ending::bare_escape, ExitHangUp},
        {"SIGINT", nullptr, SIGINT, Ending::st, ExitInterrupt},
        {"SIGQUIT", nullptr, SIGQUIT, Ending::bel, ExitOnSignal + SIGQUIT},
        {"SIGSEGV (a crash)", nullptr, SIGSEGV, Ending::st, -1},
        {"Esc, the answers never ended", "\x1b", 0, Ending::never, ExitByEscape},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        FakeTerminal terminal{-1, way.ending, users_palette(), {}, false, false};
        const std::array<std::string, 16> users = terminal.palette;
        const pid_t child = start_show(terminal, show);
        ASSERT_GE(child, 0);
        // Up, and in palette mode where the answers end; then the way out.
        const double started = now_s();
        while ((way.ending == Ending::never ? !terminal.answered_da1 : !terminal.vga_set) &&
               now_s() - started < 10)
            pump(terminal, 0.05);
        EXPECT_EQ(terminal.vga_set, way.ending != Ending::never) << "palette mode";
        pump(terminal, 0.5);
        if (way.key != nullptr)
            answer(terminal, way.key);
        else
            kill(child, way.signal_number);
        // Everything it writes on its way out is read, up to its side closing.
        int status = 0;
        pid_t ended = 0;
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
        if (way.exit_code >= 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == way.exit_code) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.signal_number) << status;
        }
        EXPECT_EQ(terminal.palette, users);
    }
}

// Ctrl-Z gives the user's palette back for the shell, and the continue of
// fg sets the VGA one again with the picture; Esc then gives it back once more.
TEST(PaletteRestore, ASuspendGivesThePaletteBackUntilTheShowGoesOn) {
    TempDir show;
    write_show(show);
    FakeTerminal terminal{-1, Ending::st, users_palette(), {}, false, false};
    const std::array<std::string, 16> users = terminal.palette;
    const pid_t child = start_show(terminal, show);
    ASSERT_GE(child, 0);
    EXPECT_TRUE(pump_until(terminal, [&] { return terminal.vga_set; })) << "palette mode";
    pump(terminal, 0.5);
    kill(child, SIGTSTP);
    EXPECT_TRUE(pump_until(terminal, [&] { return terminal.palette == users; })) << "after Ctrl-Z";
    terminal.vga_set = false;
    kill(child, SIGCONT);
    EXPECT_TRUE(pump_until(terminal, [&] { return terminal.vga_set; })) << "after fg";
    answer(terminal, "\x1b");
    int status = 0;
    bool ended = false;
    EXPECT_TRUE(pump_until(terminal, [&] {
        return ended = ended || waitpid(child, &status, WNOHANG) == child;
    })) << "Esc";
    pump(terminal, 0.2);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(terminal.master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ExitByEscape) << status;
    EXPECT_EQ(terminal.palette, users);
}

}  // namespace
