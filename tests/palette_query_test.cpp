// The palette question's answer taken out of what the terminal sends, keys
// around it kept; anything else left alone; no answer in time, no palette;
// the palette set in the terminal's own numbering.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>

#include "devices/terminal/palette_query.hpp"
#include "devices/terminal/tty_guard.hpp"

namespace {

struct AnswerCase {
    const char* what;
    std::string sent;
    std::string left;  // what goes on to the key decoder
    bool honoured;
};

TEST(PaletteQuery, TheAnswerIsTakenOutAndTheKeysAroundItKept) {
    const AnswerCase cases[] = {
        {"ended by ST", "\x1b]4;1;rgb:aaaa/0000/0000\x1b\\", "", true},
        {"ended by BEL", "\x1b]4;1;rgb:aa/00/00\x07", "", true},
        {"between keys", "a\x1b]4;1;rgb:aaaa/0000/0000\x1b\\\x1b[A", "a\x1b[A", true},
        {"cut short: left to the decoder", "\x1b]4;1;rgb:aaaa/00", "\x1b]4;1;rgb:aaaa/00", false},
        {"another entry", "\x1b]4;2;rgb:aaaa/0000/0000\x1b\\", "\x1b]4;2;rgb:aaaa/0000/0000\x1b\\", false},
        {"not a colour", "\x1b]4;1;zzz\x1b\\", "\x1b]4;1;zzz\x1b\\", false},
        {"keys only", "\x1b[A\x1b", "\x1b[A\x1b", false},
    };
    for (const AnswerCase& c : cases) {
        palette_query = {PaletteState::asked, 0};
        std::string bytes = c.sent;
        bytes.resize(take_palette_answer(bytes.data(), bytes.size()));
        EXPECT_EQ(bytes, c.left) << c.what;
        EXPECT_EQ(palette_query.state == PaletteState::honoured, c.honoured) << c.what;
    }
}

TEST(PaletteQuery, OnlyAnAwaitedAnswerCountsAndOnlyInTime) {
    palette_query = {PaletteState::unknown, 0};
    std::string bytes = "\x1b]4;1;rgb:aaaa/0000/0000\x1b\\";
    EXPECT_EQ(take_palette_answer(bytes.data(), bytes.size()), bytes.size()) << "not asked: left alone";
    EXPECT_EQ(palette_query.state, PaletteState::unknown);

    palette_query = {PaletteState::asked, 1'000};
    give_up_palette_answer(1'000 + PaletteAnswerWaitNs - 1);
    EXPECT_EQ(palette_query.state, PaletteState::asked);
    give_up_palette_answer(1'000 + PaletteAnswerWaitNs);
    EXPECT_EQ(palette_query.state, PaletteState::unknown) << "24-bit colour stays";
}

// The 16 palette entries as they are set: each OSC 4 entry by the number
// the 16-colour codes use (1 red, 4 blue, as in SGR 31 and 34), the VGA
// colour it must show. A terminal whose entry 1 became blue would draw
// every red cell blue.
TEST(PaletteQuery, TheVgaPaletteIsSetInTheTerminalsNumbering) {
    const std::map<int, std::string> expected = {
        {0, "rgb:00/00/00"},  {1, "rgb:aa/00/00"},  {2, "rgb:00/aa/00"},  {3, "rgb:aa/55/00"},
        {4, "rgb:00/00/aa"},  {5, "rgb:aa/00/aa"},  {6, "rgb:00/aa/aa"},  {7, "rgb:aa/aa/aa"},
        {8, "rgb:55/55/55"},  {9, "rgb:ff/55/55"},  {10, "rgb:55/ff/55"}, {11, "rgb:ff/ff/55"},
        {12, "rgb:55/55/ff"}, {13, "rgb:ff/55/ff"}, {14, "rgb:55/ff/ff"}, {15, "rgb:ff/ff/ff"},
    };
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    tty_guard.tty = pipe_ends[1];
    set_vga_palette();
    tty_guard.tty = -1;
    tty_guard.palette_set = 0;
    close(pipe_ends[1]);
    std::string sent;
    char buffer[4096];
    for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        sent.append(buffer, static_cast<std::size_t>(count));
    close(pipe_ends[0]);

    // Each "ESC ] 4 ; N ; SPEC" up to its ST or BEL.
    std::map<int, std::string> entries;
    for (std::size_t at = sent.find("\x1b]4;"); at != std::string::npos; at = sent.find("\x1b]4;", at + 1)) {
        const std::size_t number = at + 4, semicolon = sent.find(';', number);
        const std::size_t end = sent.find_first_of("\x1b\x07", semicolon);
        ASSERT_NE(end, std::string::npos) << sent.substr(at);
        entries[std::stoi(sent.substr(number, semicolon - number))] =
            sent.substr(semicolon + 1, end - semicolon - 1);
    }
    EXPECT_EQ(entries, expected);
}

}  // namespace
