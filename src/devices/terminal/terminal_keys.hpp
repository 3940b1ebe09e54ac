// The keys terminals send, as data: the raw sequences after CSI or SS3 and
// the PC key each names, and the key numbers of xterm's modifyOtherKeys and
// kitty's CSI u. The input decoder frames the bytes and looks them up here.
#pragma once

#include <string_view>

#include "pc/pc_keyboard.hpp"

// What a sequence names: a PC key or a character of the main keyboard,
// with the modifiers the sequence itself implies.
struct TerminalKey {
    bool found;
    bool is_character;   // `character`, else `key`
    char32_t character;  // as typed, shifted or not
    PcKey key;
    int modifiers;  // ShiftHeld, AltHeld, CtrlHeld
};

// Which introducer a raw sequence follows.
enum class Introducer { csi, ss3 };

// How `rest`, the bytes after the introducer, stand against the raw table.
enum class RawMatch {
    none,     // no row starts with them, nor do they start with a row
    partial,  // they are the start of a row's bytes, and may go on into it
    whole,    // they start with a row's bytes (`length` of them)
};

// Looks the bytes after a CSI or SS3 up in the raw table. The Linux
// console's rows are taken only where `linux_console`.
RawMatch match_raw_key(Introducer introducer, std::string_view rest, bool linux_console, TerminalKey* key,
                       std::size_t* length);

// The key of a number as modifyOtherKeys (CSI 27 ; m ; n ~) and kitty's
// keyboard protocol (CSI n ; m u) send it: a character's code point, a
// control key's code, or one of kitty's own key numbers.
TerminalKey numbered_key(long number);

// A control character (00h-1Fh, 7Fh) as the key that types it.
TerminalKey control_character_key(unsigned char byte);
