// The answers to the start-up questions read from the same input as the
// keys: what each terminal answers (ended by BEL, Esc \, a bare Esc or 9Ch),
// what that says of 24-bit colour and of its palette, and the keys typed
// around the answers, which come through as keys and nothing else does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/terminal/palette_mode.hpp"
#include "devices/terminal/terminal_input.hpp"
#include "devices/terminal/terminal_query.hpp"
#include "pc/key_codes.hpp"

namespace {

// The outcome of one decode_answers run. Palette entries are not in it: they land in the global
// terminal_palette, so a test has to look at them before the next run resets it.
struct Decoded {
    // Built up by take_answer from each event that is not a key.
    TerminalAnswers answers;
    // Key codes in the order they came out, from the unforced and the forced loop alike.
    std::vector<int> keys;
};

// The bytes as the start-up read gets them, in reads of `read_size`, then
// forced as the device does once its wait is over.
Decoded decode_answers(const std::string& bytes, std::size_t read_size = 256) {
    // The palette is global and would carry over from the run before. Each case is decoded at
    // several read sizes, so without this reset entries_read and the kept colours could come from
    // an earlier run.
    terminal_palette = {};
    // Starts as if the terminal had said nothing; the case "nothing at all" expects exactly this
    // state back.
    Decoded decoded{{false, TerminalAnswer::none, {}}, {}};
    // A new input for each run, so a sequence left unfinished by one case cannot run into the
    // bytes of the next.
    TerminalInput input = terminal_input_for("xterm-256color");
    InputEvent event;
    // With a read_size of 1 the seven bytes of "\x1b[?1;2c" arrive in seven pushes, so the decoder
    // has to keep a partial sequence between them. Empty input skips this loop and goes straight
    // to the forced one.
    for (std::size_t at = 0; at < bytes.size(); at += read_size) {
        // The last read may be shorter: the nine bytes of Da1 in reads of 7 are pushed as 7 and
        // then 2.
        input_push(input, bytes.data() + at, std::min(read_size, bytes.size() - at));
        // Takes out all that is complete before the next push. Unforced, an unfinished sequence
        // gives no event and stays in the input, to be continued by the next read.
        while (input_next(input, false, &event) == InputResult::event) {
            if (event.kind == InputKind::key)
                decoded.keys.push_back(event.key_code);
            else
                take_answer(decoded.answers, event);
        }
    }
    // Forced, as no more bytes will come: what is still pending has to be settled now. A last lone
    // Esc could have begun a sequence until this point; here it becomes Esc typed, or the end of
    // an OSC string, or nothing.
    while (input_next(input, true, &event) == InputResult::event) {
        if (event.kind == InputKind::key)
            decoded.keys.push_back(event.key_code);
        else
            take_answer(decoded.answers, event);
    }
    return decoded;
}

// A std::string rather than a literal, so that the cases can append it to their literals with +.
const std::string Da1 = "\x1b[?62;22c";

// One accepted capability (DCS 1+r) is enough, even after another was refused (DCS 0+r), and so is
// an SGR report that still holds the 24-bit colour. An SGR report without the colour gives
// no_direct_colour. With no such answer the result stays none, which is not the same as a no.
TEST(TerminalAnswers, WhatTheTerminalsAnswersSayOfDirectColour) {
    struct Case {
        const char* terminal;
        std::string replies;
        TerminalAnswer answer;
        // Whether DA1's answer was seen, whatever was learnt of colour: it is true in the "DA1
        // only" case, where the answer is none.
        bool device_attributes;
        std::vector<int> keys;  // typed around the answers
    };
    // The 8-bit case splits its literal after \x90 because a hex escape takes every hex digit that
    // follows, so the 1 would become part of it. In "an Esc typed before DA1's answer" the first
    // Esc is followed by another Esc, which starts the answer, so only the first is a key.
    const Case cases[] = {
        {"xterm, direct colour",
         "\x1bP1+r524742=382F382F38\x1b\\\x1bP0+r5463\x1b\\" + Da1,
         TerminalAnswer::direct_colour,
         true,
         {}},
        {"tmux's Tc",
         "\x1bP0+r524742\x1b\\\x1bP1+r5463\x1b\\" + Da1,
         TerminalAnswer::direct_colour,
         true,
         {}},
        {"the SGR kept", "\x1bP1$r0;38:2::1:2:3m\x1b\\" + Da1, TerminalAnswer::direct_colour, true, {}},
        {"the SGR kept, semicolons",
         "\x1bP1$r0;38;2;1;2;3m\x1b\\" + Da1,
         TerminalAnswer::direct_colour,
         true,
         {}},
        {"the SGR without its colour",
         "\x1bP0+r524742\x1b\\\x1bP1$r0m\x1b\\" + Da1,
         TerminalAnswer::no_direct_colour,
         true,
         {}},
        {"DA1 only (tmux, VTE)", Da1, TerminalAnswer::none, true, {}},
        {"nothing at all", "", TerminalAnswer::none, false, {}},
        {"keys typed around the replies",
         "a\x1b[?1;2c\x1bOB",
         TerminalAnswer::none,
         true,
         {LetterAKey, DownKey}},
        {"an unended DCS string: never keys", "\x1bP1+r5247", TerminalAnswer::none, false, {}},
        {"an Esc typed before DA1's answer", "\x1b\x1b[?1;2c", TerminalAnswer::none, true, {EscKey}},
        {"DCS in 8-bit controls",
         "\x90"
         "1$r0;38:2::1:2:3m\x9c" +
             Da1,
         TerminalAnswer::direct_colour,
         true,
         {}},
    };
    for (const Case& c : cases) {
        // 256 hands over each of these cases in one read; 1 puts a read boundary between every two
        // bytes. Both must give the same result.
        for (const std::size_t read_size : {std::size_t{256}, std::size_t{1}}) {
            const Decoded decoded = decode_answers(c.replies, read_size);
            EXPECT_EQ(decoded.answers.direct_colour, c.answer) << c.terminal << ", reads of " << read_size;
            EXPECT_EQ(decoded.answers.device_attributes, c.device_attributes) << c.terminal;
            // Compares order and count too, so a single byte of an answer leaking out as a key
            // fails the case.
            EXPECT_EQ(decoded.keys, c.keys) << c.terminal << ", reads of " << read_size;
        }
    }
}

// The answers to PaletteQuery, as each terminal gave them (measured under
// Xvfb with the terminals' default palettes), and the keys around them.
TEST(TerminalAnswers, EachTerminalsPaletteAnswerIsReadWhateverEndsIt) {
    struct Case {
        const char* terminal;
        std::string replies;
        // How many entries were accepted, not how many strings came: one OSC 4 string with entries
        // 2 and 3 counts as 2.
        int entries_read;
        int entry;           // one entry to look at
        // The terminal's own text, unchanged: rgb:cd/00/00 is not widened to rgb:cdcd/0000/0000.
        // It is empty where the colour must not be kept.
        const char* colour;  // as kept for setting back
        std::vector<int> keys;
    };
    // The hard part is an Esc inside an OSC string. Followed by a backslash it is ST. Followed by
    // q, by another Esc or by nothing, it ends the string by itself: the colour is kept, and the q
    // or second Esc is a key of its own, not an Alt combination. Followed by [ it is a sequence
    // cutting the string short, and the colour is dropped although rgb:12/34/56 was already
    // complete. Entry numbers stop at 15, so entry 16 is not counted.
    const Case cases[] = {
        {"ended by ST", "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\" + Da1, 1, 1, "rgb:cdcd/0000/0000", {}},
        {"ended by BEL", "\x1b]4;1;rgb:cd/00/00\x07" + Da1, 1, 1, "rgb:cd/00/00", {}},
        {"ended by C1 ST", "\x1b]4;1;rgb:cdcd/0000/0000\x9c" + Da1, 1, 1, "rgb:cdcd/0000/0000", {}},
        {"urxvt 9.30: ended by a bare Esc, DA1 after",
         "\x1b]4;0;rgb:0000/0000/0000\x1b\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[?1;2c",
         2,
         1,
         "rgb:cdcd/0000/0000",
         {}},
        {"urxvt: a bare Esc, then a key typed",
         "\x1b]4;1;rgb:cdcd/0000/0000\x1bq",
         1,
         1,
         "rgb:cdcd/0000/0000",
         {0x1071}},
        {"urxvt: a bare Esc, then Esc typed",
         "\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b",
         1,
         1,
         "rgb:cdcd/0000/0000",
         {EscKey}},
        {"urxvt: a bare Esc as the last byte",
         "\x1b]4;1;rgb:cdcd/0000/0000\x1b",
         1,
         1,
         "rgb:cdcd/0000/0000",
         {}},
        {"never ended, DA1 after it", "\x1b]4;1;rgb:cdcd/00\x1b[?1;2c", 0, 1, "", {}},
        {"keys around it",
         "a\x1b]4;1;rgb:aaaa/0000/0000\x1b\\\x1b[A",
         1,
         1,
         "rgb:aaaa/0000/0000",
         {LetterAKey, UpKey}},
        {"a user's own entry", "\x1b]4;1;rgb:12/34/56\x1b\\", 1, 1, "rgb:12/34/56", {}},
        {"several entries in one string",
         "\x1b]4;2;rgb:00/cd/00;3;rgb:cd/cd/00\x1b\\",
         2,
         3,
         "rgb:cd/cd/00",
         {}},
        {"not a colour: not kept", "\x1b]4;1;zzz\x1b\\", 0, 1, "", {}},
        {"bytes no colour has: not kept", "\x1b]4;1;rgb:12/34/56\x01\x02\x9b\x07", 0, 1, "", {}},
        {"cut short by a sequence: not kept", "\x1b]4;1;rgb:12/34/56\x1b[31m\x1b\\", 0, 1, "", {}},
        {"a colour of two parts: not kept", "\x1b]4;1;rgb:12/34\x1b\\", 0, 1, "", {}},
        {"#rrggbb", "\x1b]4;1;#123456\x07", 1, 1, "#123456", {}},
        {"an entry past 15", "\x1b]4;16;rgb:aaaa/0000/0000\x1b\\", 0, 1, "", {}},
        {"another OSC", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\", 0, 1, "", {}},
    };
    for (const Case& c : cases) {
        // In reads of 1 every Esc arrives as the last byte of its read, so the decoder may not
        // take it for a bare end or a key before the next byte, or the forced pass, has settled
        // it.
        for (const std::size_t read_size : {std::size_t{256}, std::size_t{1}}) {
            const Decoded decoded = decode_answers(c.replies, read_size);
            // Read from the global that decode_answers has just reset and filled, so the count
            // belongs to this run alone.
            EXPECT_EQ(terminal_palette.entries_read, c.entries_read)
                << c.terminal << ", reads of " << read_size;
            // A refused colour must leave an empty string, not the part read before it went wrong.
            EXPECT_STREQ(terminal_palette.colour[c.entry], c.colour) << c.terminal;
            EXPECT_EQ(decoded.keys, c.keys) << c.terminal << ", reads of " << read_size;
        }
    }
}

// Each terminal's whole answer to the start-up questions, as measured under
// Xvfb with its default settings (tests/terminals/probe.py record): what it
// says of 24-bit colour, the palette entries read, entry 1 as kept.
TEST(TerminalAnswers, EachTerminalsMeasuredAnswerIsReadAndNoneBecomesKeys) {
    // There is no keys member: these are whole answers with nothing typed around them, so every
    // case expects no keys.
    struct Case {
        const char* terminal;
        std::string replies;
        // kitty refuses both capabilities, yet its SGR report 38:2:1:2:3, which lacks the empty
        // field xterm puts after the 2, still means direct_colour. mlterm reports 38;5;16 instead
        // of the colour asked for, hence no_direct_colour. VTE's DCS 0$r refuses the question
        // itself and leaves none.
        TerminalAnswer answer;
        int entries_read;
        // Empty for tmux and GNU screen, which send no palette answer.
        const char* entry_1;
    };
    // clang-format off
    const Case cases[] = {
        {"xterm 379",
         "\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b]4;2;rgb:0000/cdcd/0000\x1b\\\x1b]4;3;rgb:cdcd/cdcd/0000\x1b\\\x1b]4;4;rgb:0000/0000/eeee\x1b\\\x1b]4;5;rgb:cdcd/0000/cdcd\x1b\\\x1b]4;6;rgb:0000/cdcd/cdcd\x1b\\\x1b]4;7;rgb:e5e5/e5e5/e5e5\x1b\\\x1b]4;8;rgb:7f7f/7f7f/7f7f\x1b\\\x1b]4;9;rgb:ffff/0000/0000\x1b\\\x1b]4;10;rgb:0000/ffff/0000\x1b\\\x1b]4;11;rgb:ffff/ffff/0000\x1b\\\x1b]4;12;rgb:5c5c/5c5c/ffff\x1b\\\x1b]4;13;rgb:ffff/0000/ffff\x1b\\\x1b]4;14;rgb:0000/ffff/ffff\x1b\\\x1b]4;15;rgb:ffff/ffff/ffff\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
         TerminalAnswer::direct_colour, 16, "rgb:cdcd/0000/0000"},
        {"urxvt 9.30",
         "\x1b]4;0;rgb:0000/0000/0000\x1b\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b]4;2;rgb:0000/cdcd/0000\x1b\x1b]4;3;rgb:cdcd/cdcd/0000\x1b\x1b]4;4;rgb:0000/0000/cdcd\x1b\x1b]4;5;rgb:cdcd/0000/cdcd\x1b\x1b]4;6;rgb:0000/cdcd/cdcd\x1b\x1b]4;7;rgb:e5e5/e5e5/e5e5\x1b\x1b]4;8;rgb:4d4d/4d4d/4d4d\x1b\x1b]4;9;rgb:ffff/0000/0000\x1b\x1b]4;10;rgb:0000/ffff/0000\x1b\x1b]4;11;rgb:ffff/ffff/0000\x1b\x1b]4;12;rgb:0000/0000/ffff\x1b\x1b]4;13;rgb:ffff/0000/ffff\x1b\x1b]4;14;rgb:0000/ffff/ffff\x1b\x1b]4;15;rgb:ffff/ffff/ffff\x1b\x1b[?1;2c",
         TerminalAnswer::none, 16, "rgb:cdcd/0000/0000"},
        {"st 0.9",
         "\x1b]4;0;rgb:0000/0000/0000\x07\x1b]4;1;rgb:cdcd/0000/0000\x07\x1b]4;2;rgb:0000/cdcd/0000\x07\x1b]4;3;rgb:cdcd/cdcd/0000\x07\x1b]4;4;rgb:0000/0000/eeee\x07\x1b]4;5;rgb:cdcd/0000/cdcd\x07\x1b]4;6;rgb:0000/cdcd/cdcd\x07\x1b]4;7;rgb:e5e5/e5e5/e5e5\x07\x1b]4;8;rgb:7f7f/7f7f/7f7f\x07\x1b]4;9;rgb:ffff/0000/0000\x07\x1b]4;10;rgb:0000/ffff/0000\x07\x1b]4;11;rgb:ffff/ffff/0000\x07\x1b]4;12;rgb:5c5c/5c5c/ffff\x07\x1b]4;13;rgb:ffff/0000/ffff\x07\x1b]4;14;rgb:0000/ffff/ffff\x07\x1b]4;15;rgb:ffff/ffff/ffff\x07\x1b[?6c",
         TerminalAnswer::none, 16, "rgb:cdcd/0000/0000"},
        {"kitty 0.26",
         "\x1bP0+r524742\x1b\\\x1bP0+r5463\x1b\\\x1bP1$r38:2:1:2:3m\x1b\\\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b]4;1;rgb:cccc/0404/0303\x1b\\\x1b]4;2;rgb:1919/cbcb/0000\x1b\\\x1b]4;3;rgb:cece/cbcb/0000\x1b\\\x1b]4;4;rgb:0d0d/7373/cccc\x1b\\\x1b]4;5;rgb:cbcb/1e1e/d1d1\x1b\\\x1b]4;6;rgb:0d0d/cdcd/cdcd\x1b\\\x1b]4;7;rgb:dddd/dddd/dddd\x1b\\\x1b]4;8;rgb:7676/7676/7676\x1b\\\x1b]4;9;rgb:f2f2/2020/1f1f\x1b\\\x1b]4;10;rgb:2323/fdfd/0000\x1b\\\x1b]4;11;rgb:ffff/fdfd/0000\x1b\\\x1b]4;12;rgb:1a1a/8f8f/ffff\x1b\\\x1b]4;13;rgb:fdfd/2828/ffff\x1b\\\x1b]4;14;rgb:1414/ffff/ffff\x1b\\\x1b]4;15;rgb:ffff/ffff/ffff\x1b\\\x1b[?62;c",
         TerminalAnswer::direct_colour, 16, "rgb:cccc/0404/0303"},
        {"alacritty 0.11",
         "\x1b]4;0;rgb:1d1d/1f1f/2121\x1b\\\x1b]4;1;rgb:cccc/6666/6666\x1b\\\x1b]4;2;rgb:b5b5/bdbd/6868\x1b\\\x1b]4;3;rgb:f0f0/c6c6/7474\x1b\\\x1b]4;4;rgb:8181/a2a2/bebe\x1b\\\x1b]4;5;rgb:b2b2/9494/bbbb\x1b\\\x1b]4;6;rgb:8a8a/bebe/b7b7\x1b\\\x1b]4;7;rgb:c5c5/c8c8/c6c6\x1b\\\x1b]4;8;rgb:6666/6666/6666\x1b\\\x1b]4;9;rgb:d5d5/4e4e/5353\x1b\\\x1b]4;10;rgb:b9b9/caca/4a4a\x1b\\\x1b]4;11;rgb:e7e7/c5c5/4747\x1b\\\x1b]4;12;rgb:7a7a/a6a6/dada\x1b\\\x1b]4;13;rgb:c3c3/9797/d8d8\x1b\\\x1b]4;14;rgb:7070/c0c0/b1b1\x1b\\\x1b]4;15;rgb:eaea/eaea/eaea\x1b\\\x1b[?6c",
         TerminalAnswer::none, 16, "rgb:cccc/6666/6666"},
        {"mlterm 3.9",
         "\x1bP0+r\x1b\\\x1bP0+r\x1b\\\x1bP1$r0;38;5;16m\x1b\\\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b]4;2;rgb:0000/cdcd/0000\x1b\\\x1b]4;3;rgb:cdcd/cdcd/0000\x1b\\\x1b]4;4;rgb:0000/0000/eeee\x1b\\\x1b]4;5;rgb:cdcd/0000/cdcd\x1b\\\x1b]4;6;rgb:0000/cdcd/cdcd\x1b\\\x1b]4;7;rgb:e5e5/e5e5/e5e5\x1b\\\x1b]4;8;rgb:5050/5050/5050\x1b\\\x1b]4;9;rgb:ffff/0000/0000\x1b\\\x1b]4;10;rgb:0000/ffff/0000\x1b\\\x1b]4;11;rgb:ffff/ffff/0000\x1b\\\x1b]4;12;rgb:5c5c/5c5c/ffff\x1b\\\x1b]4;13;rgb:ffff/0000/ffff\x1b\\\x1b]4;14;rgb:0000/ffff/ffff\x1b\\\x1b]4;15;rgb:ffff/ffff/ffff\x1b\\\x1b[?63;1;2;3;4;6;7;15;18;22;29c",
         TerminalAnswer::no_direct_colour, 16, "rgb:cdcd/0000/0000"},
        {"xfce4-terminal (VTE 0.70)",
         "\x1bP0$r\x1b\\\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b]4;1;rgb:aaaa/0000/0000\x1b\\\x1b]4;2;rgb:0000/aaaa/0000\x1b\\\x1b]4;3;rgb:aaaa/5555/0000\x1b\\\x1b]4;4;rgb:0000/0000/aaaa\x1b\\\x1b]4;5;rgb:aaaa/0000/aaaa\x1b\\\x1b]4;6;rgb:0000/aaaa/aaaa\x1b\\\x1b]4;7;rgb:aaaa/aaaa/aaaa\x1b\\\x1b]4;8;rgb:5555/5555/5555\x1b\\\x1b]4;9;rgb:ffff/5555/5555\x1b\\\x1b]4;10;rgb:5555/ffff/5555\x1b\\\x1b]4;11;rgb:ffff/ffff/5555\x1b\\\x1b]4;12;rgb:5555/5555/ffff\x1b\\\x1b]4;13;rgb:ffff/5555/ffff\x1b\\\x1b]4;14;rgb:5555/ffff/ffff\x1b\\\x1b]4;15;rgb:ffff/ffff/ffff\x1b\\\x1b[?65;1;9c",
         TerminalAnswer::none, 16, "rgb:aaaa/0000/0000"},
        {"tmux 3.3a",
         "\x1b[?1;2c",
         TerminalAnswer::none, 0, ""},
        {"GNU screen 4.9",
         "\x1b[?1;2c",
         TerminalAnswer::none, 0, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Even 256 splits the answers that hold a palette: xterm's sixteen strings alone come to
        // 422 bytes. Its strings for entries 0 to 9 are 26 bytes long, which 7 does not divide, so
        // those boundaries fall at a different place in each string.
        for (const std::size_t read_size : {std::size_t{256}, std::size_t{7}, std::size_t{1}}) {
            const Decoded decoded = decode_answers(c.replies, read_size);
            EXPECT_EQ(decoded.answers.direct_colour, c.answer) << c.terminal << ", reads of " << read_size;
            // DA1's answer is the last in every case, so seeing it shows that the decoder was not
            // thrown off by anything before it.
            EXPECT_TRUE(decoded.answers.device_attributes) << c.terminal;
            EXPECT_EQ(terminal_palette.entries_read, c.entries_read)
                << c.terminal << ", reads of " << read_size;
            EXPECT_STREQ(terminal_palette.colour[1], c.entry_1) << c.terminal;
            // urxvt's answer ends sixteen strings with a bare Esc; if one of them were also taken
            // for a key, it would show up here as an Esc.
            EXPECT_EQ(decoded.keys, std::vector<int>{}) << c.terminal << ", reads of " << read_size;
        }
    }
}

// XTVERSION's answer, DCS > | text ST, as tmux and xterm give it (7-bit and
// 8-bit, split across reads), among keys; nothing else is taken for it.
TEST(TerminalAnswers, TheVersionAnswerIsReadAmongKeys) {
    struct Case {
        const char* terminal;
        std::string replies;
        // Only the text between >| and ST. It stays empty when no such answer came.
        const char* version;
        // The low byte of a letter's key code is its ASCII code: 0x1071 is q, 71h.
        std::vector<int> keys;
    };
    // XTGETTCAP's answer is a DCS string too, so the >| at the start has to tell the version
    // apart. In "a key before and after" the Up key follows ST directly, which shows that the
    // string ends exactly there.
    const Case cases[] = {
        {"tmux 3.3a", "\x1bP>|tmux 3.3a\x1b\\" + Da1, "tmux 3.3a", {}},
        {"xterm", "\x1bP>|XTerm(390)\x1b\\" + Da1, "XTerm(390)", {}},
        {"8-bit DCS and ST", "\x90>|tmux 3.5a\x9c" + Da1, "tmux 3.5a", {}},
        {"a key before and after", "q\x1bP>|tmux 3.4\x1b\\\x1bOA" + Da1, "tmux 3.4", {0x1071, UpKey}},
        {"no answer", Da1, "", {}},
        {"another DCS answer", "\x1bP1+r5463\x1b\\" + Da1, "", {}},
    };
    for (const Case& c : cases) {
        for (const std::size_t read_size : {std::size_t{256}, std::size_t{1}}) {
            const Decoded decoded = decode_answers(c.replies, read_size);
            EXPECT_EQ(decoded.answers.version, c.version) << c.terminal << ", reads of " << read_size;
            EXPECT_EQ(decoded.keys, c.keys) << c.terminal << ", reads of " << read_size;
        }
    }
}

// The bytes "\x1b[1;2R" mean both Shift-F3 and a cursor at row 1, column 2. Nothing in them tells
// which, so the input's count of awaited reports decides.
TEST(TerminalAnswers, CursorReportsAreAnswersOnlyWhileOneIsAwaited) {
    // Driven directly and not through decode_answers, because the count has to change between two
    // pushes and the events themselves are checked.
    TerminalInput input = terminal_input_for("xterm-256color");
    InputEvent event;
    input_push(input, "\x1b[1;2R", 6);
    // ASSERT rather than EXPECT: without an event, the fields checked next would hold nothing
    // meaningful.
    ASSERT_EQ(input_next(input, true, &event), InputResult::event);
    EXPECT_EQ(event.kind, InputKind::key);
    EXPECT_EQ(event.key_code, 0x5600) << "Shift-F3 as xterm sends it";
    // Room for one plain report. The second one below has a ? after the bracket, a form no key
    // sends, so it does not depend on this count.
    input.cursor_reports_awaited = 1;
    // Both reports go in with one push, so the first input_next must stop after the first R and
    // leave the second report for the next call.
    const std::string reports = "\x1b[1;2R\x1b[?5;7R";
    input_push(input, reports.data(), reports.size());
    ASSERT_EQ(input_next(input, true, &event), InputResult::event);
    EXPECT_EQ(event.kind, InputKind::cursor_report);
    // The report gives the row first, and the numbers are kept as sent, counted from 1.
    EXPECT_EQ(event.row, 1);
    EXPECT_EQ(event.column, 2);
    ASSERT_EQ(input_next(input, true, &event), InputResult::event);
    EXPECT_EQ(event.kind, InputKind::cursor_report) << "DECXCPR is never a key";
    EXPECT_EQ(event.row, 5);
    EXPECT_EQ(event.column, 7);
}

// What sets the entries back: each read one as read, OSC 104 for the others.
TEST(TerminalAnswers, TheRestoreSetsBackExactlyTheEntriesRead) {
    // Run only for what it leaves in terminal_palette: entries 0 and 1 read, the other fourteen
    // not.
    decode_answers("\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b]4;1;rgb:12/34/56\x1b\\" + Da1);
    // Has to follow the decoding, since it builds the bytes from the entries read by then.
    prepare_palette_restore();
    // Taken by its length and not as a C string, so the check does not rely on a terminating zero.
    const std::string restore(terminal_palette.restore, terminal_palette.restore_length);
    std::string expected = "\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b]4;1;rgb:12/34/56\x1b\\";
    // Entries 2 to 15 each get their own OSC 104 with a number. Without a number OSC 104 resets
    // the whole palette, which would undo the two entries just set back.
    for (int entry = 2; entry < 16; ++entry) expected += "\x1b]104;" + std::to_string(entry) + "\x1b\\";
    EXPECT_EQ(restore, expected);
}

}  // namespace

// The pixel questions' answers, as each terminal gave them (measured), read
// among keys and split anywhere: kitty's graphics answer, the sizes in
// pixels, XTSMGRAPHICS's sixel geometry and DA1's 4.
TEST(TerminalAnswers, EachTerminalsPixelAnswersAreRead) {
    struct Case {
        const char* terminal;
        std::string replies;
        // In the order kitty_graphics, sixel, then area, cell and sixel size, each width first.
        // The terminal's size reports give the height first, so kitty's 4;400;640 becomes 640, 400
        // and its 6;16;8 becomes 8, 16; XTSMGRAPHICS's 640;416 is already width first. sixel comes
        // from a DA1 parameter that is exactly 4: the 64 of the xterm without sixel does not
        // count, and a refused geometry leaves sixel true with sizes of 0.
        PixelAnswers expected;
    };
    // clang-format off
    const Case cases[] = {
        {"kitty 0.26.5", "\x1b_Gi=31;OK\x1b\\\x1b[4;400;640t\x1b[6;16;8t\x1b[?62;c",
         {true, false, 640, 400, 8, 16, 0, 0}},
        {"xterm 379 -ti vt340", "\x1b[?2;0;640;416S\x1b[?63;1;2;4;6;9;15;16;22;28c",
         {false, true, 0, 0, 0, 0, 640, 416}},
        {"a terminal refusing the image", "\x1b_Gi=31;EINVAL:bad format\x1b\\\x1b[?62;c",
         {false, false, 0, 0, 0, 0, 0, 0}},
        {"xterm 379 (no sixel)", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {false, false, 0, 0, 0, 0, 0, 0}},
        {"a sixel geometry refused", "\x1b[?2;3;0S\x1b[?62;4c", {false, true, 0, 0, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (const std::size_t read_size : {std::size_t{256}, std::size_t{5}, std::size_t{1}}) {
            // The a and b stand directly against the answers: a byte too many or too few taken at
            // either end would lose a key or add one.
            const Decoded decoded = decode_answers("a" + c.replies + "b", read_size);
            const PixelAnswers& got = decoded.answers.pixels;
            const PixelAnswers& want = c.expected;
            EXPECT_EQ(got.kitty_graphics, want.kitty_graphics) << c.terminal << ", reads of " << read_size;
            EXPECT_EQ(got.sixel, want.sixel) << c.terminal;
            EXPECT_EQ(got.area_width, want.area_width) << c.terminal;
            EXPECT_EQ(got.area_height, want.area_height) << c.terminal;
            EXPECT_EQ(got.cell_width, want.cell_width) << c.terminal;
            EXPECT_EQ(got.cell_height, want.cell_height) << c.terminal;
            EXPECT_EQ(got.sixel_width, want.sixel_width) << c.terminal;
            EXPECT_EQ(got.sixel_height, want.sixel_height) << c.terminal;
            // Also holds for "\x1b[?62;c", whose last parameter is empty.
            EXPECT_TRUE(decoded.answers.device_attributes) << c.terminal;
            // The parentheses are needed: the preprocessor would otherwise split the macro's
            // arguments at the comma inside the braces. 0x3062 is b, 62h in ASCII.
            EXPECT_EQ(decoded.keys, (std::vector<int>{LetterAKey, 0x3062}))
                << c.terminal << ", reads of " << read_size;
        }
    }
}
