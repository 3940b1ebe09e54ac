// The palette set in the terminal's own numbering: the 16 OSC 4 entries that
// palette mode sends, against the VGA colours each number must show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>

#include "devices/terminal/palette_mode.hpp"
#include "devices/terminal/tty_guard.hpp"

namespace {

// The 16 palette entries as they are set: each OSC 4 entry by the number
// the 16-colour codes use (1 red, 4 blue, as in SGR 31 and 34), the VGA
// colour it must show. A terminal whose entry 1 became blue would draw
// every red cell blue.
TEST(PaletteMode, TheVgaPaletteIsSetInTheTerminalsNumbering) {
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
