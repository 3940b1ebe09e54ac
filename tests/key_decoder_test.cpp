// The key decoder as a table: what xterm, the Linux console, rxvt and tmux
// send for each key, decoded by libtermkey with that terminal's terminfo,
// and the BIOS KeyCode it must give (none for what function 0 discards).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/key_decoder.hpp"

namespace {

constexpr int NONE = NoKeystroke;

struct SentKey {
    const char* term;
    const char* name;
    std::string bytes;
    int key_code;
};

// Application cursor and keypad modes are in force where the terminal has them.
const SentKey SentKeys[] = {
    // xterm: function keys; modifiers as CSI 1;m P and CSI n;m ~.
    {"xterm-256color", "F1", "\x1bOP", 0x3B00},
    {"xterm-256color", "F4", "\x1bOS", 0x3E00},
    {"xterm-256color", "F5", "\x1b[15~", 0x3F00},
    {"xterm-256color", "F6", "\x1b[17~", 0x4000},
    {"xterm-256color", "F10", "\x1b[21~", 0x4400},
    {"xterm-256color", "F11", "\x1b[23~", NONE},
    {"xterm-256color", "F12", "\x1b[24~", NONE},
    {"xterm-256color", "Shift-F1", "\x1b[1;2P", 0x5400},
    {"xterm-256color", "Shift-F5", "\x1b[15;2~", 0x5800},
    {"xterm-256color", "Shift-F10", "\x1b[21;2~", 0x5D00},
    {"xterm-256color", "Shift-F12", "\x1b[24;2~", NONE},
    {"xterm-256color", "Ctrl-F1", "\x1b[1;5P", 0x5E00},
    {"xterm-256color", "Ctrl-F6", "\x1b[17;5~", 0x6300},
    {"xterm-256color", "Ctrl-F10", "\x1b[21;5~", 0x6700},
    {"xterm-256color", "Ctrl-F11", "\x1b[23;5~", NONE},
    {"xterm-256color", "Alt-F1", "\x1b[1;3P", 0x6800},
    {"xterm-256color", "Alt-F7", "\x1b[18;3~", 0x6E00},
    {"xterm-256color", "Alt-F10", "\x1b[21;3~", 0x7100},
    {"xterm-256color", "Alt-F12", "\x1b[24;3~", NONE},
    // xterm: the cursor block.
    {"xterm-256color", "Up", "\x1bOA", 0x4800},
    {"xterm-256color", "Down", "\x1bOB", 0x5000},
    {"xterm-256color", "Right", "\x1bOC", 0x4D00},
    {"xterm-256color", "Left", "\x1bOD", 0x4B00},
    {"xterm-256color", "Home", "\x1bOH", 0x4700},
    {"xterm-256color", "End", "\x1bOF", 0x4F00},
    {"xterm-256color", "Home (normal cursor mode)", "\x1b[H", 0x4700},
    {"xterm-256color", "Home (VT220 keyboard)", "\x1b[1~", 0x4700},
    {"xterm-256color", "End (VT220 keyboard)", "\x1b[4~", 0x4F00},
    {"xterm-256color", "PgUp", "\x1b[5~", 0x4900},
    {"xterm-256color", "PgDn", "\x1b[6~", 0x5100},
    {"xterm-256color", "Ins", "\x1b[2~", 0x5200},
    {"xterm-256color", "Del", "\x1b[3~", 0x5300},
    {"xterm-256color", "Ctrl-Left", "\x1b[1;5D", 0x7300},
    {"xterm-256color", "Ctrl-Right", "\x1b[1;5C", 0x7400},
    {"xterm-256color", "Ctrl-Home", "\x1b[1;5H", 0x7700},
    {"xterm-256color", "Ctrl-End", "\x1b[1;5F", 0x7500},
    {"xterm-256color", "Ctrl-PgUp", "\x1b[5;5~", 0x8400},
    {"xterm-256color", "Ctrl-PgDn", "\x1b[6;5~", 0x7600},
    {"xterm-256color", "Ctrl-Up", "\x1b[1;5A", NONE},
    {"xterm-256color", "Ctrl-Down", "\x1b[1;5B", NONE},
    {"xterm-256color", "Ctrl-Del", "\x1b[3;5~", NONE},
    {"xterm-256color", "Shift-Home", "\x1b[1;2H", 0x4700},
    {"xterm-256color", "Alt-Up", "\x1b[1;3A", NONE},
    {"xterm-256color", "Alt-Home", "\x1b[1;3H", NONE},
    {"xterm-256color", "Alt-PgDn", "\x1b[6;3~", NONE},
    // xterm: the main keyboard.
    {"xterm-256color", "a", "a", 0x1E61},
    {"xterm-256color", "Shift-A", "A", 0x1E41},
    {"xterm-256color", "Ctrl-A", "\x01", 0x1E01},
    {"xterm-256color", "Alt-A",
     "\x1b"
     "a",
     0x1E00},
    {"xterm-256color", "Alt-Shift-A",
     "\x1b"
     "A",
     0x1E00},
    {"xterm-256color", "z", "z", 0x2C7A},
    {"xterm-256color", "Ctrl-Z (as a key)", "\x1a", 0x2C1A},
    {"xterm-256color", "Ctrl-H", "\x08", 0x2308},
    {"xterm-256color", "1", "1", 0x0231},
    {"xterm-256color", "Shift-1", "!", 0x0221},
    {"xterm-256color", "Alt-1",
     "\x1b"
     "1",
     0x7800},
    {"xterm-256color", "8", "8", 0x0938},
    {"xterm-256color", "Shift-8", "*", 0x092A},
    {"xterm-256color", "-", "-", 0x0C2D},
    {"xterm-256color", "Shift--", "_", 0x0C5F},
    {"xterm-256color", "Ctrl--", "\x1f", 0x0C1F},
    {"xterm-256color", "=", "=", 0x0D3D},
    {"xterm-256color", "Shift-=", "+", 0x0D2B},
    {"xterm-256color", "Ctrl-6", "\x1e", 0x071E},
    {"xterm-256color", "[", "[", 0x1A5B},
    {"xterm-256color", "Shift-]", "}", 0x1B7D},
    {"xterm-256color", "Ctrl-]", "\x1d", 0x1B1D},
    {"xterm-256color", "Ctrl-\\", "\x1c", 0x2B1C},
    {"xterm-256color", "Alt-;", "\x1b;", NONE},
    {"xterm-256color", "Alt-/", "\x1b/", NONE},
    {"xterm-256color", "/", "/", 0x352F},
    {"xterm-256color", "Shift-/", "?", 0x353F},
    {"xterm-256color", "`", "`", 0x2960},
    {"xterm-256color", "Shift-'", "\"", 0x2822},
    // xterm: editing keys.
    {"xterm-256color", "Esc", "\x1b", 0x011B},
    {"xterm-256color", "Alt-Esc", "\x1b\x1b", NONE},
    {"xterm-256color", "Tab", "\t", 0x0F09},
    {"xterm-256color", "Shift-Tab", "\x1b[Z", 0x0F00},
    {"xterm-256color", "Backspace", "\x7f", 0x0E08},
    {"xterm-256color", "Enter", "\r", 0x1C0D},
    {"xterm-256color", "Ctrl-Enter", "\n", 0x240A},
    {"xterm-256color", "Space", " ", 0x3920},
    {"xterm-256color", "Ctrl-Space", std::string(1, '\0'), 0x3920},
    {"xterm-256color", "Alt-Space", "\x1b ", 0x3920},
    // xterm: the keypad in application mode.
    {"xterm-256color", "keypad *", "\x1bOj", 0x372A},
    {"xterm-256color", "keypad -", "\x1bOm", 0x4A2D},
    {"xterm-256color", "keypad +", "\x1bOk", 0x4E2B},
    {"xterm-256color", "keypad /", "\x1bOo", 0x352F},
    {"xterm-256color", "keypad Enter", "\x1bOM", 0x1C0D},
    {"xterm-256color", "keypad 5", "\x1bOE", 0x4C00},
    {"xterm-256color", "a key not on a PC", "\xc3\xa9", KeyWithoutPcCode},

    // The Linux console: F1-F5 are CSI [A-E; Shift-F1-F10 are F11-F20, so
    // Shift-F1 and Shift-F2 are F11 and F12; Ctrl adds nothing; no keypad mode.
    {"linux", "F1", "\x1b[[A", 0x3B00},
    {"linux", "F2", "\x1b[[B", 0x3C00},
    {"linux", "F5", "\x1b[[E", 0x3F00},
    {"linux", "F6", "\x1b[17~", 0x4000},
    {"linux", "F10", "\x1b[21~", 0x4400},
    {"linux", "F11 or Shift-F1", "\x1b[23~", NONE},
    {"linux", "F12 or Shift-F2", "\x1b[24~", NONE},
    {"linux", "Shift-F3", "\x1b[25~", 0x5600},
    {"linux", "Shift-F5", "\x1b[28~", 0x5800},
    {"linux", "Shift-F10", "\x1b[34~", 0x5D00},
    {"linux", "Ctrl-F1 (sent as F1)", "\x1b[[A", 0x3B00},
    {"linux", "Up", "\x1b[A", 0x4800},
    {"linux", "Left", "\x1b[D", 0x4B00},
    {"linux", "Home", "\x1b[1~", 0x4700},
    {"linux", "End", "\x1b[4~", 0x4F00},
    {"linux", "PgDn", "\x1b[6~", 0x5100},
    {"linux", "Del", "\x1b[3~", 0x5300},
    {"linux", "Ctrl-Left (sent as Left)", "\x1b[D", 0x4B00},
    {"linux", "a", "a", 0x1E61},
    {"linux", "Shift-A", "A", 0x1E41},
    {"linux", "Ctrl-A", "\x01", 0x1E01},
    {"linux", "Alt-A",
     "\x1b"
     "a",
     0x1E00},
    {"linux", "Shift-8", "*", 0x092A},
    {"linux", "Esc", "\x1b", 0x011B},
    {"linux", "Backspace", "\x7f", 0x0E08},
    {"linux", "Enter", "\r", 0x1C0D},
    {"linux", "Tab", "\t", 0x0F09},
    {"linux", "Space", " ", 0x3920},
    {"linux", "keypad * (numeric)", "*", 0x092A},
    {"linux", "keypad - (numeric)", "-", 0x0C2D},
    {"linux", "keypad + (numeric)", "+", 0x0D2B},
    {"linux", "keypad + (application)", "\x1bOl", 0x4E2B},

    // rxvt: F1-F4 are CSI 11~-14~, Shift as the VT220 numbering, Ctrl with
    // the final ^, Alt an Esc before the key.
    {"rxvt-unicode-256color", "F1", "\x1b[11~", 0x3B00},
    {"rxvt-unicode-256color", "F4", "\x1b[14~", 0x3E00},
    {"rxvt-unicode-256color", "F5", "\x1b[15~", 0x3F00},
    {"rxvt-unicode-256color", "F10", "\x1b[21~", 0x4400},
    {"rxvt-unicode-256color", "F11 or Shift-F1", "\x1b[23~", NONE},
    {"rxvt-unicode-256color", "Shift-F3", "\x1b[25~", 0x5600},
    {"rxvt-unicode-256color", "Shift-F10", "\x1b[34~", 0x5D00},
    {"rxvt-unicode-256color", "Ctrl-F1", "\x1b[11^", 0x5E00},
    {"rxvt-unicode-256color", "Ctrl-F10", "\x1b[21^", 0x6700},
    {"rxvt-unicode-256color", "Ctrl-F12", "\x1b[24^", NONE},
    {"rxvt-unicode-256color", "Alt-F1", "\x1b\x1b[11~", 0x6800},
    {"rxvt-unicode-256color", "Alt-F10", "\x1b\x1b[21~", 0x7100},
    {"rxvt", "Ctrl-F1", "\x1b[11^", 0x5E00},
    {"rxvt", "Ctrl-F5", "\x1b[15^", 0x6200},
    {"rxvt", "Shift-F3", "\x1b[25~", 0x5600},
    {"rxvt-unicode-256color", "Up", "\x1b[A", 0x4800},
    {"rxvt-unicode-256color", "Right", "\x1b[C", 0x4D00},
    {"rxvt-unicode-256color", "Home", "\x1b[7~", 0x4700},
    {"rxvt-unicode-256color", "End", "\x1b[8~", 0x4F00},
    {"rxvt-unicode-256color", "PgUp", "\x1b[5~", 0x4900},
    {"rxvt-unicode-256color", "Ins", "\x1b[2~", 0x5200},
    {"rxvt-unicode-256color", "Shift-Up", "\x1b[a", 0x4800},
    {"rxvt-unicode-256color", "Shift-Left", "\x1b[d", 0x4B00},
    {"rxvt-unicode-256color", "Ctrl-Home", "\x1b[7^", 0x7700},
    {"rxvt-unicode-256color", "Ctrl-End", "\x1b[8^", 0x7500},
    {"rxvt-unicode-256color", "Ctrl-PgUp", "\x1b[5^", 0x8400},
    {"rxvt-unicode-256color", "Ctrl-PgDn", "\x1b[6^", 0x7600},
    {"rxvt-unicode-256color", "Ctrl-Del", "\x1b[3^", NONE},
    {"rxvt-unicode-256color", "Alt-Up", "\x1b\x1b[A", NONE},
    {"rxvt-unicode-256color", "Alt-Home", "\x1b\x1b[7~", NONE},
    {"rxvt-unicode-256color", "a", "a", 0x1E61},
    {"rxvt-unicode-256color", "Ctrl-A", "\x01", 0x1E01},
    {"rxvt-unicode-256color", "Alt-A",
     "\x1b"
     "a",
     0x1E00},
    {"rxvt-unicode-256color", "Shift-=", "+", 0x0D2B},
    {"rxvt-unicode-256color", "Esc", "\x1b", 0x011B},
    {"rxvt-unicode-256color", "Backspace", "\x7f", 0x0E08},
    {"rxvt-unicode-256color", "Enter", "\r", 0x1C0D},
    {"rxvt-unicode-256color", "Shift-Tab", "\x1b[Z", 0x0F00},
    {"rxvt-unicode-256color", "keypad *", "\x1bOj", 0x372A},
    {"rxvt-unicode-256color", "keypad -", "\x1bOm", 0x4A2D},
    {"rxvt-unicode-256color", "keypad +", "\x1bOk", 0x4E2B},

    // tmux: xterm's sequences, with Home and End as CSI 1~ and CSI 4~.
    {"tmux-256color", "F1", "\x1bOP", 0x3B00},
    {"tmux-256color", "F5", "\x1b[15~", 0x3F00},
    {"tmux-256color", "F6", "\x1b[17~", 0x4000},
    {"tmux-256color", "F12", "\x1b[24~", NONE},
    {"tmux-256color", "Shift-F1", "\x1b[1;2P", 0x5400},
    {"tmux-256color", "Shift-F7", "\x1b[18;2~", 0x5A00},
    {"tmux-256color", "Ctrl-F5", "\x1b[15;5~", 0x6200},
    {"tmux-256color", "Alt-F1", "\x1b[1;3P", 0x6800},
    {"tmux-256color", "Alt-F9", "\x1b[20;3~", 0x7000},
    {"tmux-256color", "Up", "\x1bOA", 0x4800},
    {"tmux-256color", "Home", "\x1b[1~", 0x4700},
    {"tmux-256color", "End", "\x1b[4~", 0x4F00},
    {"tmux-256color", "PgDn", "\x1b[6~", 0x5100},
    {"tmux-256color", "Ctrl-Right", "\x1b[1;5C", 0x7400},
    {"tmux-256color", "Ctrl-Up", "\x1b[1;5A", NONE},
    {"tmux-256color", "Alt-Left", "\x1b[1;3D", NONE},
    {"tmux-256color", "Shift-A", "A", 0x1E41},
    {"tmux-256color", "Ctrl-A", "\x01", 0x1E01},
    {"tmux-256color", "Alt-A",
     "\x1b"
     "a",
     0x1E00},
    {"tmux-256color", "Esc", "\x1b", 0x011B},
    {"tmux-256color", "Backspace", "\x7f", 0x0E08},
    {"tmux-256color", "Space", " ", 0x3920},
    {"tmux-256color", "keypad *", "\x1bOj", 0x372A},
    {"tmux-256color", "keypad -", "\x1bOm", 0x4A2D},
    {"tmux-256color", "keypad +", "\x1bOk", 0x4E2B},
};

// Every KeyCode that the bytes give, one per keystroke that yields one.
std::vector<int> decode(const char* term, const std::string& bytes) {
    TermKey* termkey = termkey_new_abstract(term, TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8);
    EXPECT_NE(termkey, nullptr);
    const KeyDecoding decoding = key_decoding_for(term);
    termkey_push_bytes(termkey, bytes.data(), bytes.size());
    std::vector<int> codes;
    TermKeyKey key;
    // Forcing the decode is what the wait time does to a lone Esc.
    while (termkey_getkey_force(termkey, &key) == TERMKEY_RES_KEY) {
        const int code = key_code_of(termkey, key, decoding);
        if (code != NoKeystroke) codes.push_back(code);
    }
    termkey_destroy(termkey);
    return codes;
}

}  // namespace

TEST(KeyDecoder, WhatEachTerminalSendsGivesThePcKeyCode) {
    for (const SentKey& sent : SentKeys) {
        const std::vector<int> expected =
            sent.key_code == NONE ? std::vector<int>{} : std::vector<int>{sent.key_code};
        EXPECT_EQ(decode(sent.term, sent.bytes), expected) << sent.term << ": " << sent.name;
    }
}

TEST(KeyDecoder, KeysTypedAheadComeOneByOne) {
    EXPECT_EQ(decode("xterm-256color", "\x1b[6~\x1b[6~q\x1bOA"),
              (std::vector<int>{0x5100, 0x5100, 0x1071, 0x4800}));
}

TEST(KeyDecoder, FunctionKeyNumberingComesFromTerminfo) {
    EXPECT_EQ(key_decoding_for("xterm-256color").numbering, FunctionKeyNumbering::xterm);
    EXPECT_EQ(key_decoding_for("tmux-256color").numbering, FunctionKeyNumbering::xterm);
    EXPECT_EQ(key_decoding_for("linux").numbering, FunctionKeyNumbering::vt220);
    EXPECT_TRUE(key_decoding_for("linux").linux_console);
    EXPECT_EQ(key_decoding_for("rxvt").numbering, FunctionKeyNumbering::vt220);
    EXPECT_EQ(key_decoding_for("no-such-terminal").numbering, FunctionKeyNumbering::vt220);
}

TEST(KeyDecoder, UnknownSequencesAreNoKeystrokes) {
    // Sequences that no key sends.
    EXPECT_EQ(decode("xterm-256color", "\x1b[?2026;2$y"), std::vector<int>{});
    EXPECT_EQ(decode("xterm-256color", "\x1b[99z"), std::vector<int>{});
}

// --- What the terminal sends, filtered before libtermkey sees it ------------

TEST(InputFilter, CutsCsiSequencesWithIntermediateBytesShort) {
    struct Case {
        std::string sent;
        std::string kept;
    };
    const Case cases[] = {
        {"\x1b[15~\x1bOPa", "\x1b[15~\x1bOPa"},  // keys pass untouched
        {"\x1b[1;5A\x1b[[A", "\x1b[1;5A\x1b[[A"},
        {"\x1b[$P", "\x1b[z"},  // made an unknown sequence, the rest dropped
        {"\x1b[1;5 Px", "\x1b[1;5zx"},
        {"\x1b[?2026;2$y\x1b[A", "\x1b[?2026;2z\x1b[A"},
        {"\x1b[1$\x1b[Bx", "\x1b[1zBx"},  // to its end at "[", as libtermkey reads it
        {"\x1b[\xdd-B~", "\x1b[\xddz~"},  // high bytes belong to the sequence too
        {"\x9b$B~", "\x9bz~"},            // and so does the one-byte CSI
        {"$P \x1b"
         "O$P",
         "$P \x1bO$P"},  // outside a CSI sequence nothing changes
        // CSI u without a first number: libtermkey reads memory it never set.
        {"\x1b[;u\x1b[B", "\x1b[;z\x1b[B"},
        {"\x1b[u", "\x1b[z"},
        {"\x1b[;5u", "\x1b[;5z"},
        {"\x1b[97;5u\x1b[0u", "\x1b[97;5u\x1b[0u"},  // with one it is a key
        // Nine digits in a number pass, ten are cut short, in any number.
        {"\x1b[123456789~", "\x1b[123456789~"},
        {"\x1b[1234567890~", "\x1b[123456789z"},
        {"\x1b[1;123456789A", "\x1b[1;123456789A"},
        {"\x1b[1;1234567890Ax", "\x1b[1;123456789zx"},
        {"\x1b[123456789;123456789;5u", "\x1b[123456789;123456789;5u"},
    };
    for (const Case& c : cases) {
        InputFilter filter{};
        std::string bytes = c.sent;
        bytes.resize(filter_terminal_input(filter, bytes.data(), bytes.size()));
        EXPECT_EQ(bytes, c.kept) << testing::PrintToString(c.sent);
        // The same bytes in reads of one byte each give the same.
        InputFilter split{};
        std::string one_by_one;
        for (char byte : c.sent) {
            if (filter_terminal_input(split, &byte, 1) == 1) one_by_one += byte;
        }
        EXPECT_EQ(one_by_one, c.kept) << testing::PrintToString(c.sent);
    }
}

TEST(InputFilter, TheSequenceThatCrashedTheDecoderIsDroppedAndKeysAfterItArrive) {
    TermKey* termkey = termkey_new_abstract("xterm-256color", TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8);
    ASSERT_NE(termkey, nullptr);
    InputFilter filter{};
    std::string bytes = "\x1b[$P\x1b[6~";
    bytes.resize(filter_terminal_input(filter, bytes.data(), bytes.size()));
    termkey_push_bytes(termkey, bytes.data(), bytes.size());
    const KeyDecoding decoding = key_decoding_for("xterm-256color");
    std::vector<int> codes;
    TermKeyKey key;
    while (termkey_getkey_force(termkey, &key) == TERMKEY_RES_KEY)
        codes.push_back(key_code_of(termkey, key, decoding));
    termkey_destroy(termkey);
    EXPECT_EQ(codes, (std::vector<int>{NoKeystroke, 0x5100}));  // no keystroke, then PgDn as sent
}

TEST(InputFilter, MalformedSequencesThatLibtermkeyDecodesHalfwayGiveNoKeystroke) {
    // CSI = E leaves the key's type unset, CSI ; u gives a symbol never set
    // (the filter keeps the latter from libtermkey, as the device does).
    for (const char* term : {"linux", "tmux-256color", "xterm-256color"}) {
        for (const std::string& sent : {std::string("\x1b[=E"), std::string("\x1b[;u")}) {
            SCOPED_TRACE(std::string(term) + " " + testing::PrintToString(sent));
            TermKey* termkey = termkey_new_abstract(term, TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8);
            ASSERT_NE(termkey, nullptr);
            const KeyDecoding decoding = key_decoding_for(term);
            InputFilter filter{};
            std::string bytes = sent;
            bytes.resize(filter_terminal_input(filter, bytes.data(), bytes.size()));
            termkey_push_bytes(termkey, bytes.data(), bytes.size());
            TermKeyKey key;
            clear_decoded_key(key);
            while (termkey_getkey_force(termkey, &key) == TERMKEY_RES_KEY) {
                const int code = key_code_of(termkey, key, decoding);
                EXPECT_TRUE(code == NoKeystroke || code == KeyWithoutPcCode) << code;
                clear_decoded_key(key);
            }
            termkey_destroy(termkey);
        }
    }
}
