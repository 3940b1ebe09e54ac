// The input decoder as a table: what xterm, the Linux console, rxvt, tmux,
// screen and kitty send for each key, and the BIOS KeyCode it must give
// (none for what function 0 discards); sequences split across reads,
// malformed ones, and the answers to the start-up questions among keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/terminal/terminal_input.hpp"
#include "pc/key_codes.hpp"
#include "pc/pc_keyboard.hpp"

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
    {"xterm-256color", "a key not on a PC", "\xe2\x82\xac", KeyWithoutPcCode},
    // Characters from 80h to FFh are xterm's 8-bit meta in UTF-8 (Alt sets
    // bit 7 of the character): a US PC keyboard types none of them.
    {"xterm-256color", "Alt-i (8-bit meta, é)", "\xc3\xa9", 0x1700},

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
    // xterm's default 8-bit meta: Alt sets bit 7, sent as UTF-8 in a UTF-8
    // locale (C2 B1 is Alt-1), as the byte itself in another; tmux and
    // screen inside xterm pass the character on as they got it.
    {"xterm-256color", "Alt-1 (8-bit meta, UTF-8)", "\xc2\xb1", F1Key},
    {"xterm-256color", "Alt-0 (8-bit meta, UTF-8)", "\xc2\xb0", F10Key},
    {"xterm-256color", "Alt-5 (8-bit meta, UTF-8)", "\xc2\xb5", F5Key},
    {"xterm-256color", "Alt-1 (8-bit meta, raw byte)", "\xb1", F1Key},
    {"xterm-256color", "Alt-0 (8-bit meta, raw byte)", "\xb0", F10Key},
    {"xterm-256color", "Alt-Shift-1 (8-bit meta)", "\xc2\xa1", 0x7800},
    {"xterm-256color", "Alt-a (8-bit meta, raw byte)", "\xe1", AltAKey},
    {"xterm-256color", "Alt-Ctrl-A (8-bit meta, raw byte)", "\x81", AltAKey},
    {"tmux-256color", "Alt-1 (tmux in xterm)", "\xc2\xb1", F1Key},
    {"tmux-256color", "Alt-0 (tmux in xterm)", "\xc2\xb0", F10Key},
    {"screen", "Alt-1 (screen in xterm)", "\xc2\xb1", F1Key},
    {"screen", "Alt-0 (screen in xterm)", "\xc2\xb0", F10Key},
    {"screen", "Alt-0",
     "\x1b"
     "0",
     F10Key},
    // tmux with extended keys on passes modifyOtherKeys' and kitty's forms.
    {"tmux-256color", "Alt-1 (extended keys)", "\x1b[27;3;49~", F1Key},
    {"tmux-256color", "Alt-0 (extended keys, CSI u)", "\x1b[48;3u", F10Key},
    {"xterm-256color", "Alt-1 (formatOtherKeys)", "\x1b[49;3u", F1Key},
    // kitty's keyboard protocol: Num Lock and Caps Lock are no modifiers of
    // the PC's, a release is no keystroke, and its keypad has numbers.
    {"xterm-kitty", "Alt-1 with Num Lock", "\x1b[49;131u", F1Key},
    {"xterm-kitty", "Alt-1 released", "\x1b[49;3:3u", NONE},
    {"xterm-kitty", "Esc", "\x1b[27u", EscKey},
    {"xterm-kitty", "Enter", "\x1b[13u", EnterKey},
    {"xterm-kitty", "Ctrl-A", "\x1b[97;5u", CtrlAKey},
    {"xterm-kitty", "Shift-A (key and shift)", "\x1b[97:65;2u", CapitalAKey},
    {"xterm-kitty", "keypad +", "\x1b[57413u", KeypadPlusKey},
    {"xterm-kitty", "keypad -", "\x1b[57412u", KeypadMinusKey},
    {"xterm-kitty", "keypad *", "\x1b[57411u", KeypadStarKey},
    {"xterm-kitty", "keypad Up (Num Lock off)", "\x1b[57419u", UpKey},
    {"xterm-kitty", "a modifier key alone", "\x1b[57441;2u", NONE},
    {"xterm-kitty", "F3 (its protocol)", "\x1b[13~", F3Key},
    // rxvt's Shift with the editing keys, Ctrl-arrows and Ctrl-Shift.
    {"rxvt-unicode-256color", "Shift-Home", "\x1b[7$", HomeKey},
    {"rxvt-unicode-256color", "Shift-Del", "\x1b[3$", DeleteKey},
    {"rxvt-unicode-256color", "Shift-F12", "\x1b[24$", NONE},
    {"rxvt-unicode-256color", "Ctrl-Left", "\x1bOd", 0x7300},
    {"rxvt-unicode-256color", "Ctrl-Up", "\x1bOa", NONE},
    {"rxvt-unicode-256color", "Ctrl-Shift-F2", "\x1b[12@", 0x5F00},
    // The Linux console's keypad in application mode: its top row.
    {"linux", "keypad - (application)", "\x1bOS", KeypadMinusKey},
    {"linux", "keypad * (application)", "\x1bOR", KeypadStarKey},
    {"xterm-256color", "F4, the same bytes elsewhere", "\x1bOS", F4Key},
    // The keypad with Num Lock off and keypad transmit on: urxvt and mlterm
    // send the VT100's keypad codes for all its keys, st for the four
    // arrows; they are the PC keypad's keys with Num Lock off. xterm sends
    // the grey block's sequences for them.
    {"rxvt-unicode-256color", "keypad Up", "\x1bOx", UpKey},
    {"rxvt-unicode-256color", "keypad Down", "\x1bOr", DownKey},
    {"rxvt-unicode-256color", "keypad Left", "\x1bOt", LeftKey},
    {"rxvt-unicode-256color", "keypad Right", "\x1bOv", RightKey},
    {"rxvt-unicode-256color", "keypad Home", "\x1bOw", HomeKey},
    {"rxvt-unicode-256color", "keypad End", "\x1bOq", EndKey},
    {"rxvt-unicode-256color", "keypad PgUp", "\x1bOy", PgUpKey},
    {"rxvt-unicode-256color", "keypad PgDn", "\x1bOs", PgDnKey},
    {"rxvt-unicode-256color", "keypad Ins", "\x1bOp", InsertKey},
    {"rxvt-unicode-256color", "keypad Del", "\x1bOn", DeleteKey},
    {"rxvt-unicode-256color", "keypad 5", "\x1bOu", 0x4C00},
    {"rxvt-unicode-256color", "keypad Enter", "\x1bOM", EnterKey},
    {"rxvt-unicode-256color", "keypad /", "\x1bOo", 0x352F},
    {"mlterm", "keypad Up", "\x1bOx", UpKey},
    {"mlterm", "keypad Down", "\x1bOr", DownKey},
    {"mlterm", "keypad Left", "\x1bOt", LeftKey},
    {"mlterm", "keypad Right", "\x1bOv", RightKey},
    {"mlterm", "keypad Home", "\x1bOw", HomeKey},
    {"mlterm", "keypad End", "\x1bOq", EndKey},
    {"mlterm", "keypad PgUp", "\x1bOy", PgUpKey},
    {"mlterm", "keypad PgDn", "\x1bOs", PgDnKey},
    {"mlterm", "keypad *", "\x1bOj", KeypadStarKey},
    {"mlterm", "keypad -", "\x1bOm", KeypadMinusKey},
    {"mlterm", "keypad +", "\x1bOk", KeypadPlusKey},
    {"st-256color", "keypad Up", "\x1bOx", UpKey},
    {"st-256color", "keypad Down", "\x1bOr", DownKey},
    {"st-256color", "keypad Left", "\x1bOt", LeftKey},
    {"st-256color", "keypad Right", "\x1bOv", RightKey},
    {"st-256color", "keypad Home", "\x1b[1~", HomeKey},
    {"st-256color", "keypad End", "\x1b[4~", EndKey},
    {"st-256color", "keypad PgUp", "\x1b[5~", PgUpKey},
    {"st-256color", "keypad PgDn", "\x1b[6~", PgDnKey},
    {"xterm-256color", "keypad Up", "\x1bOA", UpKey},
    {"xterm-256color", "keypad Home", "\x1bOH", HomeKey},
    {"xterm-256color", "keypad PgUp", "\x1b[5~", PgUpKey},
    {"xterm-256color", "keypad Ins", "\x1b[2~", InsertKey},
    {"xterm-256color", "keypad Del", "\x1b[3~", DeleteKey},
    {"xterm-256color", "keypad 7, as urxvt sends it", "\x1bOw", HomeKey},
    // 8-bit SS3 (8Fh) before the final byte, as a terminal in 8-bit mode sends it.
    {"xterm-256color", "Up (8-bit SS3)",
     "\x8f"
     "A",
     UpKey},
    {"rxvt-unicode-256color", "keypad Up (8-bit SS3)",
     "\x8f"
     "x",
     UpKey},
    // A digit alone, or an Esc then a digit too late, stays a digit.
    {"tmux-256color", "1", "1", 0x0231},
};

// Every KeyCode that the bytes give, one per keystroke that yields one;
// then the decoder is forced, as the wait time does to a lone Esc.
std::vector<int> decode(const char* term, const std::string& bytes) {
    TerminalInput input = terminal_input_for(term);
    input_push(input, bytes.data(), bytes.size());
    std::vector<int> codes;
    InputEvent event;
    while (input_next(input, true, &event) == InputResult::event) {
        if (event.kind == InputKind::key) codes.push_back(event.key_code);
    }
    return codes;
}

// The same bytes read one at a time, decoded after each without forcing.
std::vector<int> decode_byte_by_byte(const char* term, const std::string& bytes) {
    TerminalInput input = terminal_input_for(term);
    std::vector<int> codes;
    InputEvent event;
    for (const char byte : bytes) {
        input_push(input, &byte, 1);
        while (input_next(input, false, &event) == InputResult::event) {
            if (event.kind == InputKind::key) codes.push_back(event.key_code);
        }
    }
    while (input_next(input, true, &event) == InputResult::event) {
        if (event.kind == InputKind::key) codes.push_back(event.key_code);
    }
    return codes;
}

}  // namespace

TEST(KeyDecoder, WhatEachTerminalSendsGivesThePcKeyCode) {
    for (const SentKey& sent : SentKeys) {
        const std::vector<int> expected =
            sent.key_code == NONE ? std::vector<int>{} : std::vector<int>{sent.key_code};
        EXPECT_EQ(decode(sent.term, sent.bytes), expected) << sent.term << ": " << sent.name;
        EXPECT_EQ(decode_byte_by_byte(sent.term, sent.bytes), expected)
            << sent.term << ": " << sent.name << " (split)";
    }
}

TEST(KeyDecoder, KeysTypedAheadComeOneByOne) {
    EXPECT_EQ(decode("xterm-256color", "\x1b[6~\x1b[6~q\x1bOA"),
              (std::vector<int>{PgDnKey, PgDnKey, 0x1071, UpKey}));
}

TEST(KeyDecoder, OnlyTheLinuxConsoleReadsItsKeypadRows) {
    EXPECT_TRUE(terminal_input_for("linux").linux_console);
    for (const char* term : {"xterm-256color", "tmux-256color", "rxvt", "linux-16color", "dumb", ""}) {
        EXPECT_FALSE(terminal_input_for(term).linux_console) << term;
    }
    EXPECT_FALSE(terminal_input_for(nullptr).linux_console);
}

TEST(KeyDecoder, UnknownSequencesAreNoKeystrokes) {
    // Sequences that no key sends.
    EXPECT_EQ(decode("xterm-256color", "\x1b[?2026;2$y"), std::vector<int>{});
    EXPECT_EQ(decode("xterm-256color", "\x1b[99z"), std::vector<int>{});
}

TEST(KeyDecoder, ALoneEscWaitsForTheRestOfASequence) {
    TerminalInput input = terminal_input_for("xterm-256color");
    InputEvent event;
    input_push(input, "\x1b", 1);
    EXPECT_EQ(input_next(input, false, &event), InputResult::partial);
    // The rest arrives before the wait is over: Down, not Esc.
    input_push(input, "[B", 2);
    ASSERT_EQ(input_next(input, false, &event), InputResult::event);
    EXPECT_EQ(event.key_code, DownKey);
    // An Esc with nothing after it: Esc once the wait is over.
    input_push(input, "\x1b", 1);
    EXPECT_EQ(input_next(input, false, &event), InputResult::partial);
    ASSERT_EQ(input_next(input, true, &event), InputResult::event);
    EXPECT_EQ(event.key_code, EscKey);
    EXPECT_EQ(input_next(input, false, &event), InputResult::empty);
}

TEST(KeyDecoder, APasteOfAHundredThousandKeysComesWhole) {
    std::string paste;
    for (int i = 0; i < 100'000; ++i) paste += i % 10 == 9 ? "\x1b[B" : "q";
    TerminalInput input = terminal_input_for("xterm-256color");
    int letters = 0, downs = 0, others = 0;
    InputEvent event;
    for (std::size_t at = 0; at < paste.size(); at += 256) {
        const std::size_t length = paste.size() - at < 256 ? paste.size() - at : 256;
        input_push(input, paste.data() + at, length);
        while (input_next(input, false, &event) == InputResult::event) {
            (event.key_code == 0x1071 ? letters : event.key_code == DownKey ? downs : others) += 1;
        }
    }
    EXPECT_EQ(letters, 90'000);
    EXPECT_EQ(downs, 10'000);
    EXPECT_EQ(others, 0);
}

// --- Malformed and odd sequences: no keystroke from them, the keys after them arrive

TEST(KeyDecoder, MalformedSequencesGiveNoKeyAndTheKeysAfterThemArrive) {
    struct Case {
        std::string sent;
        std::vector<int> keys;
    };
    // The sequences that the key library used before read outside its
    // tables on, each followed by keys.
    const Case cases[] = {
        {"\x1b[15~\x1bOPa", {F5Key, F1Key, LetterAKey}},  // keys pass untouched
        {"\x1b[1;5A\x1b[[A", {F1Key}},                    // Ctrl-Up is discarded
        {"\x1b[$P", {}},
        {"\x1b[1;5 Px", {0x2D78}},
        {"\x1b[?2026;2$y\x1b[A", {UpKey}},
        {"\x1b[1$\x1b[Bx", {DownKey, 0x2D78}},         // cut short at the Esc, which starts a key
        {"\x1b[\xdd-B~", {MinusKey, 0x3042, 0x297E}},  // a high byte ends it; DDh is meta Alt-]
        {"\x9b$B~", {0x297E}},
        {"$P \x1b"
         "O$P",
         {0x0524, 0x1950, SpaceKey, 0x1800, 0x0524,
          0x1950}},                    // outside a sequence: characters (Esc O before $ is Alt-O)
        {"\x1b[;u\x1b[B", {DownKey}},  // CSI u without a first number
        {"\x1b[u", {}},
        {"\x1b[;5u", {}},
        {"\x1b[97;5u\x1b[0u", {CtrlAKey}},
        {"\x1b[6~\x9b"
         "27]\x9b~\x1b[6~",
         {PgDnKey, PgDnKey}},  // CSI ~ without a number; CSI 27 ] nothing
        {"\x1b[~", {}},
        {"\x1b[?~\x1b[;5~", {}},
        {"\x1b[?1~\x1b[0~", {}},
        // Nine digits in a number and more.
        {"\x1b[123456789~", {}},
        {"\x1b[1234567890~", {}},
        {"\x1b[1;123456789A", {}},  // the modifier's low bits say Ctrl: Ctrl-Up, discarded
        {"\x1b[1;1234567890Ax", {0x2D78}},
        {"\x1b[123456789;123456789;5u", {}},
        // Control strings end at ST (9Ch, Esc \), and a one-byte CSI after one starts a sequence.
        {"\x9d\xf1\x9c\x9b\"P", {}},
        {"\x90\xf3\x9c\x9b$Ex", {0x2D78}},
        {"\x1b]\xf1\x1b\\\x9b$E", {}},
        {"\x1bP0\x9b"
         "1\x9c\x9b;u",
         {}},
        {"\xf1\x9c\x9b$E", {0x1000}},  // F1h starts no character here: meta Alt-q, then a CSI
        // xterm's mouse reports are no keys (the program never asks for them).
        {std::string("\x1b[<\0\0\0\x1b[$B", 10), {SpaceKey, SpaceKey, SpaceKey}},
        {"\x1b[<0;10;20Mx", {0x2D78}},
        {"\x1b[1<A", {UpKey}},
        // CSI 27 ; modifiers ; character ~ without its character.
        {"\x1b[27;5;97~\x1b[27;5;97;1~", {CtrlAKey, CtrlAKey}},
        {"\x1b[27~\x1b[27;5~\x1b[27;5;~", {}},
        {"\x1b[27;5;;97~\x9b"
         "27\x9b~",
         {}},
        {"\x1b[26~\x1b[28~\x1b[127~", {0x5700, 0x5800}},
        // A control string that never ends is never keys, even forced.
        {"\x1b]4;1;rgb:aa", {}},
        {"\x1bPq#0;2;0;0;0", {}},
        // An over-long sequence is dropped whole.
        {"\x1b[" + std::string(100, '1') + "~x", {0x2D78}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode("xterm-256color", c.sent), c.keys) << testing::PrintToString(c.sent);
        EXPECT_EQ(decode_byte_by_byte("xterm-256color", c.sent), c.keys)
            << testing::PrintToString(c.sent) << " (split)";
    }
}
