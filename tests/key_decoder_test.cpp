// The key decoder as a table: what xterm, the Linux console, rxvt and tmux
// send for each key, decoded by libtermkey with that terminal's terminfo,
// and the BIOS KeyCode it must give (none for what function 0 discards).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/terminal/key_decoder.hpp"
#include "pc/key_codes.hpp"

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
    {"xterm-256color", "F1", "\x1bOP", F1Key},
    {"xterm-256color", "F4", "\x1bOS", F4Key},
    {"xterm-256color", "F5", "\x1b[15~", F5Key},
    {"xterm-256color", "F6", "\x1b[17~", F6Key},
    {"xterm-256color", "F10", "\x1b[21~", F10Key},
    {"xterm-256color", "F11", "\x1b[23~", NONE},
    {"xterm-256color", "F12", "\x1b[24~", NONE},
    {"xterm-256color", "Shift-F1", "\x1b[1;2P", ShiftF1Key},
    {"xterm-256color", "Shift-F5", "\x1b[15;2~", 0x5800},
    {"xterm-256color", "Shift-F10", "\x1b[21;2~", 0x5D00},
    {"xterm-256color", "Shift-F12", "\x1b[24;2~", NONE},
    {"xterm-256color", "Ctrl-F1", "\x1b[1;5P", CtrlF1Key},
    {"xterm-256color", "Ctrl-F6", "\x1b[17;5~", 0x6300},
    {"xterm-256color", "Ctrl-F10", "\x1b[21;5~", 0x6700},
    {"xterm-256color", "Ctrl-F11", "\x1b[23;5~", NONE},
    {"xterm-256color", "Alt-F1", "\x1b[1;3P", AltF1Key},
    {"xterm-256color", "Alt-F7", "\x1b[18;3~", 0x6E00},
    {"xterm-256color", "Alt-F10", "\x1b[21;3~", 0x7100},
    {"xterm-256color", "Alt-F12", "\x1b[24;3~", NONE},
    // xterm: the cursor block.
    {"xterm-256color", "Up", "\x1bOA", UpKey},
    {"xterm-256color", "Down", "\x1bOB", DownKey},
    {"xterm-256color", "Right", "\x1bOC", RightKey},
    {"xterm-256color", "Left", "\x1bOD", LeftKey},
    {"xterm-256color", "Home", "\x1bOH", HomeKey},
    {"xterm-256color", "End", "\x1bOF", EndKey},
    {"xterm-256color", "Home (normal cursor mode)", "\x1b[H", HomeKey},
    {"xterm-256color", "Home (VT220 keyboard)", "\x1b[1~", HomeKey},
    {"xterm-256color", "End (VT220 keyboard)", "\x1b[4~", EndKey},
    {"xterm-256color", "PgUp", "\x1b[5~", PgUpKey},
    {"xterm-256color", "PgDn", "\x1b[6~", PgDnKey},
    {"xterm-256color", "Ins", "\x1b[2~", InsertKey},
    {"xterm-256color", "Del", "\x1b[3~", DeleteKey},
    {"xterm-256color", "Ctrl-Left", "\x1b[1;5D", 0x7300},
    {"xterm-256color", "Ctrl-Right", "\x1b[1;5C", 0x7400},
    {"xterm-256color", "Ctrl-Home", "\x1b[1;5H", 0x7700},
    {"xterm-256color", "Ctrl-End", "\x1b[1;5F", 0x7500},
    {"xterm-256color", "Ctrl-PgUp", "\x1b[5;5~", 0x8400},
    {"xterm-256color", "Ctrl-PgDn", "\x1b[6;5~", CtrlPgDnKey},
    {"xterm-256color", "Ctrl-Up", "\x1b[1;5A", NONE},
    {"xterm-256color", "Ctrl-Down", "\x1b[1;5B", NONE},
    {"xterm-256color", "Ctrl-Del", "\x1b[3;5~", NONE},
    {"xterm-256color", "Shift-Home", "\x1b[1;2H", HomeKey},
    {"xterm-256color", "Alt-Up", "\x1b[1;3A", NONE},
    {"xterm-256color", "Alt-Home", "\x1b[1;3H", NONE},
    {"xterm-256color", "Alt-PgDn", "\x1b[6;3~", NONE},
    // xterm: the main keyboard.
    {"xterm-256color", "a", "a", LetterAKey},
    {"xterm-256color", "Shift-A", "A", CapitalAKey},
    {"xterm-256color", "Ctrl-A", "\x01", CtrlAKey},
    {"xterm-256color", "Alt-A",
     "\x1b"
     "a",
     AltAKey},
    {"xterm-256color", "Alt-Shift-A",
     "\x1b"
     "A",
     AltAKey},
    {"xterm-256color", "z", "z", 0x2C7A},
    {"xterm-256color", "Ctrl-Z (as a key)", "\x1a", 0x2C1A},
    {"xterm-256color", "Ctrl-H", "\x08", 0x2308},
    {"xterm-256color", "1", "1", 0x0231},
    {"xterm-256color", "Shift-1", "!", 0x0221},
    {"xterm-256color", "Alt-Shift-1", "\x1b!", 0x7800},
    {"xterm-256color", "8", "8", EightKey},
    {"xterm-256color", "Shift-8", "*", StarKey},
    {"xterm-256color", "-", "-", MinusKey},
    {"xterm-256color", "Shift--", "_", UnderscoreKey},
    {"xterm-256color", "Ctrl--", "\x1f", 0x0C1F},
    {"xterm-256color", "=", "=", EqualsKey},
    {"xterm-256color", "Shift-=", "+", PlusKey},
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
    {"xterm-256color", "Esc", "\x1b", EscKey},
    {"xterm-256color", "Alt-Esc", "\x1b\x1b", NONE},
    {"xterm-256color", "Tab", "\t", TabKey},
    {"xterm-256color", "Shift-Tab", "\x1b[Z", 0x0F00},
    {"xterm-256color", "Backspace", "\x7f", BackspaceKey},
    {"xterm-256color", "Enter", "\r", EnterKey},
    {"xterm-256color", "Ctrl-Enter", "\n", 0x240A},
    {"xterm-256color", "Space", " ", SpaceKey},
    {"xterm-256color", "Ctrl-Space", std::string(1, '\0'), SpaceKey},
    {"xterm-256color", "Alt-Space", "\x1b ", SpaceKey},
    // xterm: the keypad in application mode.
    {"xterm-256color", "keypad *", "\x1bOj", KeypadStarKey},
    {"xterm-256color", "keypad -", "\x1bOm", KeypadMinusKey},
    {"xterm-256color", "keypad +", "\x1bOk", KeypadPlusKey},
    {"xterm-256color", "keypad /", "\x1bOo", 0x352F},
    {"xterm-256color", "keypad Enter", "\x1bOM", EnterKey},
    {"xterm-256color", "keypad 5", "\x1bOE", 0x4C00},
    {"xterm-256color", "a key not on a PC", "\xc3\xa9", KeyWithoutPcCode},

    // The Linux console: F1-F5 are CSI [A-E; Shift-F1-F10 are F11-F20, so
    // Shift-F1 and Shift-F2 are F11 and F12; Ctrl adds nothing; no keypad mode.
    {"linux", "F1", "\x1b[[A", F1Key},
    {"linux", "F2", "\x1b[[B", F2Key},
    {"linux", "F5", "\x1b[[E", F5Key},
    {"linux", "F6", "\x1b[17~", F6Key},
    {"linux", "F10", "\x1b[21~", F10Key},
    {"linux", "F11 or Shift-F1", "\x1b[23~", NONE},
    {"linux", "F12 or Shift-F2", "\x1b[24~", NONE},
    {"linux", "Shift-F3", "\x1b[25~", 0x5600},
    {"linux", "Shift-F5", "\x1b[28~", 0x5800},
    {"linux", "Shift-F10", "\x1b[34~", 0x5D00},
    {"linux", "Ctrl-F1 (sent as F1)", "\x1b[[A", F1Key},
    {"linux", "Up", "\x1b[A", UpKey},
    {"linux", "Left", "\x1b[D", LeftKey},
    {"linux", "Home", "\x1b[1~", HomeKey},
    {"linux", "End", "\x1b[4~", EndKey},
    {"linux", "PgDn", "\x1b[6~", PgDnKey},
    {"linux", "Del", "\x1b[3~", DeleteKey},
    {"linux", "Ctrl-Left (sent as Left)", "\x1b[D", LeftKey},
    {"linux", "a", "a", LetterAKey},
    {"linux", "Shift-A", "A", CapitalAKey},
    {"linux", "Ctrl-A", "\x01", CtrlAKey},
    {"linux", "Alt-A",
     "\x1b"
     "a",
     AltAKey},
    {"linux", "Shift-8", "*", StarKey},
    {"linux", "Esc", "\x1b", EscKey},
    {"linux", "Backspace", "\x7f", BackspaceKey},
    {"linux", "Enter", "\r", EnterKey},
    {"linux", "Tab", "\t", TabKey},
    {"linux", "Space", " ", SpaceKey},
    {"linux", "keypad * (numeric)", "*", StarKey},
    {"linux", "keypad - (numeric)", "-", MinusKey},
    {"linux", "keypad + (numeric)", "+", PlusKey},
    {"linux", "keypad + (application)", "\x1bOl", KeypadPlusKey},

    // rxvt: F1-F4 are CSI 11~-14~, Shift as the VT220 numbering, Ctrl with
    // the final ^, Alt an Esc before the key.
    {"rxvt-unicode-256color", "F1", "\x1b[11~", F1Key},
    {"rxvt-unicode-256color", "F4", "\x1b[14~", F4Key},
    {"rxvt-unicode-256color", "F5", "\x1b[15~", F5Key},
    {"rxvt-unicode-256color", "F10", "\x1b[21~", F10Key},
    {"rxvt-unicode-256color", "F11 or Shift-F1", "\x1b[23~", NONE},
    {"rxvt-unicode-256color", "Shift-F3", "\x1b[25~", 0x5600},
    {"rxvt-unicode-256color", "Shift-F10", "\x1b[34~", 0x5D00},
    {"rxvt-unicode-256color", "Ctrl-F1", "\x1b[11^", CtrlF1Key},
    {"rxvt-unicode-256color", "Ctrl-F10", "\x1b[21^", 0x6700},
    {"rxvt-unicode-256color", "Ctrl-F12", "\x1b[24^", NONE},
    {"rxvt-unicode-256color", "Alt-F1", "\x1b\x1b[11~", AltF1Key},
    {"rxvt-unicode-256color", "Alt-F10", "\x1b\x1b[21~", 0x7100},
    {"rxvt", "Ctrl-F1", "\x1b[11^", CtrlF1Key},
    {"rxvt", "Ctrl-F5", "\x1b[15^", 0x6200},
    {"rxvt", "Shift-F3", "\x1b[25~", 0x5600},
    {"rxvt-unicode-256color", "Up", "\x1b[A", UpKey},
    {"rxvt-unicode-256color", "Right", "\x1b[C", RightKey},
    {"rxvt-unicode-256color", "Home", "\x1b[7~", HomeKey},
    {"rxvt-unicode-256color", "End", "\x1b[8~", EndKey},
    {"rxvt-unicode-256color", "PgUp", "\x1b[5~", PgUpKey},
    {"rxvt-unicode-256color", "Ins", "\x1b[2~", InsertKey},
    {"rxvt-unicode-256color", "Shift-Up", "\x1b[a", UpKey},
    {"rxvt-unicode-256color", "Shift-Left", "\x1b[d", LeftKey},
    {"rxvt-unicode-256color", "Ctrl-Home", "\x1b[7^", 0x7700},
    {"rxvt-unicode-256color", "Ctrl-End", "\x1b[8^", 0x7500},
    {"rxvt-unicode-256color", "Ctrl-PgUp", "\x1b[5^", 0x8400},
    {"rxvt-unicode-256color", "Ctrl-PgDn", "\x1b[6^", CtrlPgDnKey},
    {"rxvt-unicode-256color", "Ctrl-Del", "\x1b[3^", NONE},
    {"rxvt-unicode-256color", "Alt-Up", "\x1b\x1b[A", NONE},
    {"rxvt-unicode-256color", "Alt-Home", "\x1b\x1b[7~", NONE},
    {"rxvt-unicode-256color", "a", "a", LetterAKey},
    {"rxvt-unicode-256color", "Ctrl-A", "\x01", CtrlAKey},
    {"rxvt-unicode-256color", "Alt-A",
     "\x1b"
     "a",
     AltAKey},
    {"rxvt-unicode-256color", "Shift-=", "+", PlusKey},
    {"rxvt-unicode-256color", "Esc", "\x1b", EscKey},
    {"rxvt-unicode-256color", "Backspace", "\x7f", BackspaceKey},
    {"rxvt-unicode-256color", "Enter", "\r", EnterKey},
    {"rxvt-unicode-256color", "Shift-Tab", "\x1b[Z", 0x0F00},
    {"rxvt-unicode-256color", "keypad *", "\x1bOj", KeypadStarKey},
    {"rxvt-unicode-256color", "keypad -", "\x1bOm", KeypadMinusKey},
    {"rxvt-unicode-256color", "keypad +", "\x1bOk", KeypadPlusKey},

    // tmux: xterm's sequences, with Home and End as CSI 1~ and CSI 4~.
    {"tmux-256color", "F1", "\x1bOP", F1Key},
    {"tmux-256color", "F5", "\x1b[15~", F5Key},
    {"tmux-256color", "F6", "\x1b[17~", F6Key},
    {"tmux-256color", "F12", "\x1b[24~", NONE},
    {"tmux-256color", "Shift-F1", "\x1b[1;2P", ShiftF1Key},
    {"tmux-256color", "Shift-F7", "\x1b[18;2~", ShiftF7Key},
    {"tmux-256color", "Ctrl-F5", "\x1b[15;5~", 0x6200},
    {"tmux-256color", "Alt-F1", "\x1b[1;3P", AltF1Key},
    {"tmux-256color", "Alt-F9", "\x1b[20;3~", 0x7000},
    {"tmux-256color", "Up", "\x1bOA", UpKey},
    {"tmux-256color", "Home", "\x1b[1~", HomeKey},
    {"tmux-256color", "End", "\x1b[4~", EndKey},
    {"tmux-256color", "PgDn", "\x1b[6~", PgDnKey},
    {"tmux-256color", "Ctrl-Right", "\x1b[1;5C", 0x7400},
    {"tmux-256color", "Ctrl-Up", "\x1b[1;5A", NONE},
    {"tmux-256color", "Alt-Left", "\x1b[1;3D", NONE},
    {"tmux-256color", "Shift-A", "A", CapitalAKey},
    {"tmux-256color", "Ctrl-A", "\x01", CtrlAKey},
    {"tmux-256color", "Alt-A",
     "\x1b"
     "a",
     AltAKey},
    {"tmux-256color", "Esc", "\x1b", EscKey},
    {"tmux-256color", "Backspace", "\x7f", BackspaceKey},
    {"tmux-256color", "Space", " ", SpaceKey},
    {"tmux-256color", "keypad *", "\x1bOj", KeypadStarKey},
    {"tmux-256color", "keypad -", "\x1bOm", KeypadMinusKey},
    {"tmux-256color", "keypad +", "\x1bOk", KeypadPlusKey},

    // Alt-1 ... Alt-0 are F1 ... F10 too, for terminals that keep F1 and F10
    // for themselves: an Esc before the digit (xterm's metaSendsEscape, rxvt,
    // the Linux console, tmux, kitty's legacy keys), xterm's modifyOtherKeys
    // form CSI 27;3;n~ and kitty's keyboard protocol CSI n;3u.
    {"xterm-256color", "Alt-1",
     "\x1b"
     "1",
     F1Key},
    {"xterm-256color", "Alt-2",
     "\x1b"
     "2",
     F2Key},
    {"xterm-256color", "Alt-7",
     "\x1b"
     "7",
     F7Key},
    {"xterm-256color", "Alt-9",
     "\x1b"
     "9",
     F9Key},
    {"xterm-256color", "Alt-0",
     "\x1b"
     "0",
     F10Key},
    {"xterm-256color", "Alt-1 (modifyOtherKeys)", "\x1b[27;3;49~", F1Key},
    {"xterm-256color", "Alt-0 (modifyOtherKeys)", "\x1b[27;3;48~", F10Key},
    {"xterm-256color", "Ctrl-Alt-1 (modifyOtherKeys)", "\x1b[27;7;49~", 0x7800},
    {"rxvt-unicode-256color", "Alt-1",
     "\x1b"
     "1",
     F1Key},
    {"rxvt-unicode-256color", "Alt-0",
     "\x1b"
     "0",
     F10Key},
    {"linux", "Alt-1",
     "\x1b"
     "1",
     F1Key},
    {"linux", "Alt-6",
     "\x1b"
     "6",
     0x4000},
    {"linux", "Alt-0",
     "\x1b"
     "0",
     F10Key},
    {"xterm-kitty", "Alt-1",
     "\x1b"
     "1",
     F1Key},
    {"xterm-kitty", "Alt-1 (keyboard protocol)", "\x1b[49;3u", F1Key},
    {"xterm-kitty", "Alt-0 (keyboard protocol)", "\x1b[48;3u", F10Key},
    {"xterm-kitty", "Alt-Shift-1 (keyboard protocol)", "\x1b[49;4u", 0x7800},
    {"tmux-256color", "Alt-1",
     "\x1b"
     "1",
     F1Key},
    {"tmux-256color", "Alt-8",
     "\x1b"
     "8",
     F8Key},
    {"tmux-256color", "Alt-0",
     "\x1b"
     "0",
     F10Key},
    {"screen", "Alt-1",
     "\x1b"
     "1",
     F1Key},
    // A digit alone, or an Esc then a digit too late, stays a digit.
    {"tmux-256color", "1", "1", 0x0231},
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
              (std::vector<int>{PgDnKey, PgDnKey, 0x1071, UpKey}));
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
        // CSI ~ without a first number: libtermkey takes its key from memory
        // it never set, and after a CSI 27 (left there) reads a character too.
        {"\x1b[6~\x9b"
         "27]\x9b~\x1b[6~",
         "\x1b[6~\x9b"
         "27]\x9bz\x1b[6~"},
        {"\x1b[~", "\x1b[z"},
        {"\x1b[?~\x1b[;5~", "\x1b[?z\x1b[;5z"},
        {"\x1b[?1~\x1b[0~", "\x1b[?1~\x1b[0~"},  // with one it passes
        // Nine digits in a number pass, ten are cut short, in any number.
        {"\x1b[123456789~", "\x1b[123456789~"},
        {"\x1b[1234567890~", "\x1b[123456789z"},
        {"\x1b[1;123456789A", "\x1b[1;123456789A"},
        {"\x1b[1;1234567890Ax", "\x1b[1;123456789zx"},
        {"\x1b[123456789;123456789;5u", "\x1b[123456789;123456789;5u"},
        // After a control string's ST a one-byte CSI starts a sequence, even
        // where a UTF-8 character had begun in the string; outside a string
        // 9Ch and 9Bh are that character's bytes.
        {"\x9d\xf1\x9c\x9b\"P", "\x9d\xf1\x9c\x9bz"},
        {"\x90\xf3\x9c\x9b$Ex", "\x90\xf3\x9c\x9bzx"},
        {"\x1b]\xf1\x1b\\\x9b$E", "\x1b]\xf1\x1b\\\x9bz"},
        {"\x1bP0\x9b"
         "1\x9c\x9b;u",
         "\x1bP0\x9b"
         "1\x9c\x9b;z"},
        {"\xf1\x9c\x9b$E", "\xf1\x9c\x9b$E"},
        // Esc [ < is xterm's mouse key, after which libtermkey takes three
        // bytes: an unknown sequence, the report dropped to its final byte.
        {std::string("\x1b[<\0\0\0\x1b[$B", 10), "\x1b[z$B"},
        {"\x1b[<0;10;20Mx", "\x1b[zx"},
        {"\x1b[1<A", "\x1b[1<A"},
        // CSI 27 ; modifiers ; character ~ without its character.
        {"\x1b[27;5;97~\x1b[27;5;97;1~", "\x1b[27;5;97~\x1b[27;5;97;1~"},
        {"\x1b[27~\x1b[27;5~\x1b[27;5;~", "\x1b[27z\x1b[27;5z\x1b[27;5;z"},
        {"\x1b[27;5;;97~\x9b"
         "27\x9b~",
         "\x1b[27;5;;97z\x9b"
         "27\x9bz"},
        {"\x1b[26~\x1b[28~\x1b[127~", "\x1b[26~\x1b[28~\x1b[127~"},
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
    EXPECT_EQ(codes, (std::vector<int>{NoKeystroke, PgDnKey}));  // no keystroke, then PgDn as sent
}

TEST(InputFilter, MalformedSequencesThatLibtermkeyDecodesHalfwayGiveNoKeystroke) {
    // CSI = E leaves the key's type unset, CSI ; u gives a symbol never set
    // (the filter keeps the latter from libtermkey, as the device does).
    for (const char* term : {"linux", "tmux-256color", "xterm-256color"}) {
        for (const std::string& sent :
             {std::string("\x1b[=E"), std::string("\x1b[;u"), std::string("\x1b[27]\x1b[~")}) {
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
