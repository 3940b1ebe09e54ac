// The US PC keyboard as int 16h function 0 reads it: every key's KeyCode
// plain and with Shift, Ctrl and Alt. Each device names its own keys (the
// terminal's byte sequences, the page's key names) and looks them up here.
#pragma once

#include "pc/key_codes.hpp"

// The modifiers held with a key, as bits (the same bits as xterm's
// modifier parameter less one).
constexpr int ShiftHeld = 1, AltHeld = 2, CtrlHeld = 4;

// What a lookup gives for a keystroke that yields no KeyCode: one that
// function 0 discards (F11, Ctrl-Up, ...) or a combination that gives none.
constexpr int NoKeystroke = -1;

// The keys that type no character of the main keyboard's, by name.
enum class PcKey {
    esc,
    backspace,
    tab,
    enter,
    f1,  // F1-F12 in a row: f1 + n - 1 is Fn
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    home,  // the grey cursor block
    up,
    page_up,
    left,
    right,
    end,
    down,
    page_down,
    insert,
    del,
    centre,  // keypad 5 with Num Lock off
    kp0,     // the keypad's digits as Num Lock on gives them, in a row
    kp1,
    kp2,
    kp3,
    kp4,
    kp5,
    kp6,
    kp7,
    kp8,
    kp9,
    kp_period,
    kp_star,
    kp_minus,
    kp_plus,
    kp_slash,
    kp_enter,
    not_on_pc,  // a key the PC keyboard does not have (keypad =, keypad ,)
};

// The KeyCode of a named key with the modifiers held, or NoKeystroke.
int pc_key_code(PcKey key, int modifiers);

// The KeyCode of the main keyboard's key that types `character` (shifted
// or not), with the modifiers held; KeyWithoutPcCode for a character no
// key of a US keyboard types. Alt with a digit alone is F1-F10 here.
int pc_character_code(char32_t character, int modifiers);
