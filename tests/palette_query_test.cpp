// The palette question's answer taken out of what the terminal sends, keys
// around it kept; anything else left alone; no answer in time, no palette.
#include <gtest/gtest.h>

#include <string>

#include "devices/terminal/palette_query.hpp"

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

}  // namespace
