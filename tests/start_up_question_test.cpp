// The real program on a fake terminal (a pty this test plays): where the
// terminal type has REP, the start-up question asks XTVERSION too, and the
// answer decides whether REP follows a glyph of several UTF-8 bytes: not
// in tmux before 3.5, nor in tmux that does not answer; everywhere else it does.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/exit_codes.hpp"
#include "test_support.hpp"

namespace {

// A show of one picture: a row of ═ and a row of = at the bottom, below the text window.
void write_show(const TempDir& show) {
    const ScreenImage image = make_image([](int n) {
        const int row = n / 80;
        const std::uint8_t glyph = row == 22 ? 0xCD : row == 23 ? '=' : ' ';
        return std::pair<std::uint8_t, std::uint8_t>(glyph, 0x0F);
    });
    show.write("ONE.DEB", deb_bytes(image));
    show.write("ONE.DET", "3,40,15,8,31,0,0\r\nsome text\r\n");
}

// The program on a new pty with TERM=xterm-256color (whose entry has REP)
// and TMUX as given; gives its pid.
pid_t start_show(int* master, const TempDir& show, const char* tmux) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    const pid_t child = forkpty(master, nullptr, nullptr, &size);
    if (child == 0) {
        const rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        setenv("TERM", "xterm-256color", 1);
        if (tmux != nullptr)
            setenv("TMUX", tmux, 1);
        else
            unsetenv("TMUX");
        const std::string pattern = show.path + "/*";
        execl(KORVEX_PROGRAM, KORVEX_PROGRAM, "--colors=16", "--seed=3", pattern.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Reads what the program writes for `seconds`, answering XTVERSION (when
// `version` is not null) and DA1 as they come; appends what was read.
void pump(int master, double seconds, const char* version, std::string& read_so_far, bool* asked_version) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::size_t looked = read_so_far.size();
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready = {master, POLLIN, 0};
        if (poll(&ready, 1, 20) <= 0) continue;
        char bytes[4096];
        const ssize_t count = read(master, bytes, sizeof bytes);
        if (count <= 0) return;
        read_so_far.append(bytes, static_cast<std::size_t>(count));
        for (;;) {
            const std::size_t question = read_so_far.find("\x1b[>q", looked);
            const std::size_t da1 = read_so_far.find("\x1b[c", looked);
            if (question != std::string::npos && (da1 == std::string::npos || question < da1)) {
                *asked_version = true;
                if (version != nullptr) {
                    const std::string reply = std::string("\x1bP>|") + version + "\x1b\\";
                    (void)!write(master, reply.data(), reply.size());
                }
                looked = question + 4;
                continue;
            }
            if (da1 == std::string::npos) break;
            (void)!write(master, "\x1b[?62;22c", 9);
            looked = da1 + 3;
        }
    }
}

}  // namespace

TEST(StartUpQuestion, TheVersionAnswerDecidesRepAfterMultiByteGlyphs) {
    struct Case {
        const char* name;
        const char* tmux;     // TMUX, or nullptr
        const char* version;  // XTVERSION's answer, or nullptr for none
        bool repeats_multi_byte;
    };
    const char* const InTmux = "/tmp/tmux-1000/default,4242,0";
    const Case cases[] = {
        {"tmux 3.3a", InTmux, "tmux 3.3a", false},
        {"tmux 3.5a", InTmux, "tmux 3.5a", true},
        {"tmux that does not answer", InTmux, nullptr, false},
        {"xterm", nullptr, "XTerm(390)", true},
        {"a terminal that does not answer", nullptr, nullptr, true},
    };
    TempDir show;
    write_show(show);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int master = -1;
        const pid_t child = start_show(&master, show, c.tmux);
        ASSERT_GE(child, 0);
        std::string sent;
        bool asked_version = false;
        // Up and through its transition (the window's text comes after it); then a
        // resize paints it all again.
        for (int wait = 0; wait < 200 && sent.find("text") == std::string::npos; ++wait)
            pump(master, 0.05, c.version, sent, &asked_version);
        ASSERT_NE(sent.find("text"), std::string::npos) << "the show never came up";
        pump(master, 0.2, c.version, sent, &asked_version);
        EXPECT_TRUE(asked_version) << "XTVERSION not asked";
        const std::size_t repaint = sent.size();
        kill(child, SIGWINCH);
        // The repaint is through once it has the text and the row of = (one REP
        // everywhere, and after the row of ═ in the order cells are written).
        bool after_multi_byte = false, after_equals = false;
        const auto look = [&] {
            for (const unsigned char byte : bytes_before_repeats(sent.substr(repaint))) {
                after_multi_byte = after_multi_byte || byte == 0x90;  // ═ is E2 95 90
                after_equals = after_equals || byte == '=';
            }
            return after_equals && sent.find("text", repaint) != std::string::npos;
        };
        for (int wait = 0; wait < 200 && !look(); ++wait) pump(master, 0.05, c.version, sent, &asked_version);
        pump(master, 0.2, c.version, sent, &asked_version);
        look();
        EXPECT_EQ(after_multi_byte, c.repeats_multi_byte);
        EXPECT_TRUE(after_equals) << "the row of = goes as one REP everywhere";
        (void)!write(master, "\x1b", 1);
        int status = 0;
        pid_t ended = 0;
        // Once the program has closed the terminal a read fails at once, so
        // the wait is on the clock, not a count of reads.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ended == 0 && std::chrono::steady_clock::now() < give_up) {
            pump(master, 0.05, c.version, sent, &asked_version);
            ended = waitpid(child, &status, WNOHANG);
            if (ended == 0) poll(nullptr, 0, 10);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end";
        }
        close(master);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ExitByEscape) << status;
    }
}
