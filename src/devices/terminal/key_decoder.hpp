// Key decoding: a key as libtermkey decodes it from the terminal's input
// becomes the BIOS KeyCode that a US keyboard gives through int 16h
// function 0, or nothing where function 0 gives nothing.
#pragma once

#include <termkey.h>
#include "pc/key_codes.hpp"

// How the terminal numbers function keys pressed with modifiers, when its
// terminfo gives them numbers of their own: xterm's F13-F24 are Shift-F1-F12,
// F25-F36 Ctrl, F49-F60 Alt; the VT220's (Linux console, rxvt) F11-F20 are
// Shift-F1-F10 and rxvt's F23-F34 Ctrl-F1-F12.
enum class FunctionKeyNumbering { xterm, vt220 };

struct KeyDecoding {
    FunctionKeyNumbering numbering;
    bool linux_console;  // TERM=linux: its application keypad sends SS3 l for +
};

// The decoding for a terminal type, found by asking libtermkey how that
// type's terminfo decodes a Shift-F1.
KeyDecoding key_decoding_for(const char* term);

// What key_code_of gives for a keystroke that yields no KeyCode: one that
// function 0 discards (F11, Ctrl-Up, ...) or a combination that gives none.
constexpr int NoKeystroke = -1;

// Fills a key before libtermkey decodes into it, so that a type it leaves
// unset reads as none (it does so for a few malformed sequences).
void clear_decoded_key(TermKeyKey& key);

// The KeyCode of a decoded key, or NoKeystroke. `termkey` is the instance
// that decoded it (for the arguments of an unknown CSI sequence).
int key_code_of(TermKey* termkey, const TermKeyKey& key, const KeyDecoding& decoding);

// What the terminal sends, made safe for libtermkey before it decodes it.
// No key sends a CSI sequence with intermediate bytes (20h-2Fh: replies and
// pastes do) or with a number of more than 9 digits, and libtermkey 0.22
// reads outside its tables on some of them, so such a sequence is cut short
// there into an unknown one, which gives no keystroke, and the rest of it is
// dropped. A mouse report's CSI M, after which libtermkey takes three raw
// bytes, becomes an unknown sequence too, as does Esc [ <, xterm's terminfo
// mouse key, after which it takes three bytes as well, CSI 27 ... ~ without
// its third number, and CSI u and CSI ~ without a
// first number, on which libtermkey reads memory it never set. A control string
// (DCS or OSC, up to its ST) is followed as libtermkey follows it: its ST
// ends any UTF-8 character, so a one-byte CSI after it starts a sequence.
// The state carries a sequence over from one read to the next.
struct InputFilter {
    int state;                // 0 ground, 1 after Esc, 2 in a CSI sequence, 3 dropping the rest of one
    int csi_bytes;            // bytes of the CSI sequence so far, after its introducer
    int digits;               // digits so far of the CSI sequence's number being read
    int numbers;              // numbers of the CSI sequence already ended by ';'
    int first_number_digits;  // digits of its first number, once that has ended
    int first_number;         // the first number's value, as far as its first nine digits
    int third_number_digits;  // digits of its third number, once that has ended
    int continuation_bytes;   // still to come of the UTF-8 character being read
    bool in_string;           // inside a DCS or OSC control string, before its ST
    bool escape_kept;         // the last byte kept was an Esc
};
// Filters `length` bytes in place; gives how many remain.
std::size_t filter_terminal_input(InputFilter& filter, char* bytes, std::size_t length);
