// What the terminal device writes besides frames: the asciicast recording's
// lines, and console text (the exit banner) on the user's terminal.
#include <gtest/gtest.h>

#include <string>

#include "devices/terminal/console_text.hpp"
#include "host/host.hpp"
#include "record/asciicast.hpp"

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
