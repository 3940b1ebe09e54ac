// The control strings' introducers (DCS, OSC, APC, PM, SOS) in their 7-bit
// form, Esc and a byte, and their 8-bit form, one C1 byte; and ST, which
// ends them. One table for every reader of terminal bytes: the input
// decoder and the ANSI interpreter.
#pragma once

#include <cstddef>

enum class ControlString { dcs, osc, apc, pm, sos };

struct ControlStringIntroducer {
    ControlString kind;
    char after_esc;    // the 7-bit form: Esc and this byte
    unsigned char c1;  // the 8-bit form
    const char* name;
};

// clang-format off
inline constexpr ControlStringIntroducer ControlStringIntroducers[] = {
    {ControlString::osc, ']', 0x9D, "OSC"},  // operating system command: palette entries, titles, hyperlinks
    {ControlString::dcs, 'P', 0x90, "DCS"},  // device control: XTGETTCAP, DECRQSS, XTVERSION answers, sixel
    {ControlString::apc, '_', 0x9F, "APC"},  // application program command: kitty's graphics
    {ControlString::pm,  '^', 0x9E, "PM"},   // privacy message
    {ControlString::sos, 'X', 0x98, "SOS"},  // start of string
};
// clang-format on

// ST, the string terminator: Esc \ or the C1 byte 9Ch.
constexpr char StAfterEsc = '\\';
constexpr unsigned char StC1 = 0x9C;

// The introducer whose 7-bit form is Esc and `byte`, or nullptr.
constexpr const ControlStringIntroducer* introducer_after_esc(char byte) {
    for (const ControlStringIntroducer& introducer : ControlStringIntroducers) {
        if (introducer.after_esc == byte) return &introducer;
    }
    return nullptr;
}

// The introducer whose 8-bit form is `byte`, or nullptr.
constexpr const ControlStringIntroducer* introducer_c1(unsigned char byte) {
    for (const ControlStringIntroducer& introducer : ControlStringIntroducers) {
        if (introducer.c1 == byte) return &introducer;
    }
    return nullptr;
}
