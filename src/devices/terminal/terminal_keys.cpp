// The table of raw key sequences by terminal family (what follows CSI or
// SS3), the key numbers of modifyOtherKeys and kitty's protocol, and the
// control characters. Modifier parameters (CSI 1;5A, CSI 15;2~) are the
// decoder's: it strips them and looks the plain sequence up here.
#include "devices/terminal/terminal_keys.hpp"

#include <array>
#include <cstdint>
#include <iterator>

namespace {

enum class Family { any, linux_console };

struct RawKey {
    Introducer introducer;
    std::string_view rest;  // the bytes after CSI or SS3
    Family family;
    PcKey key;
    int modifiers;
};

constexpr Introducer CSI = Introducer::csi, SS3 = Introducer::ss3;
constexpr Family ANY = Family::any, LINUX = Family::linux_console;

// clang-format off
constexpr RawKey RawKeys[] = {
    // The Linux console's keypad in application mode: SS3 P to S are its
    // top row (Num Lock, /, *, -), SS3 l its +. Before the rows for all,
    // which read SS3 P to S as F1 to F4.
    {SS3, "P",   LINUX, PcKey::not_on_pc, 0},         // Num Lock
    {SS3, "Q",   LINUX, PcKey::kp_slash,  0},
    {SS3, "R",   LINUX, PcKey::kp_star,   0},
    {SS3, "S",   LINUX, PcKey::kp_minus,  0},
    {SS3, "l",   LINUX, PcKey::kp_plus,   0},
    // Cursor keys: SS3 in application cursor mode, CSI in normal mode.
    {SS3, "A",   ANY, PcKey::up,        0},
    {SS3, "B",   ANY, PcKey::down,      0},
    {SS3, "C",   ANY, PcKey::right,     0},
    {SS3, "D",   ANY, PcKey::left,      0},
    {SS3, "H",   ANY, PcKey::home,      0},
    {SS3, "F",   ANY, PcKey::end,       0},
    {SS3, "E",   ANY, PcKey::centre,    0},   // keypad 5 without Num Lock
    {CSI, "A",   ANY, PcKey::up,        0},
    {CSI, "B",   ANY, PcKey::down,      0},
    {CSI, "C",   ANY, PcKey::right,     0},
    {CSI, "D",   ANY, PcKey::left,      0},
    {CSI, "H",   ANY, PcKey::home,      0},
    {CSI, "F",   ANY, PcKey::end,       0},
    {CSI, "E",   ANY, PcKey::centre,    0},
    {CSI, "G",   ANY, PcKey::centre,    0},   // PuTTY's keypad 5
    {CSI, "Z",   ANY, PcKey::tab,       ShiftHeld},  // back tab
    // rxvt: Shift-arrows CSI a-d, Ctrl-arrows SS3 a-d.
    {CSI, "a",   ANY, PcKey::up,        ShiftHeld},
    {CSI, "b",   ANY, PcKey::down,      ShiftHeld},
    {CSI, "c",   ANY, PcKey::right,     ShiftHeld},
    {CSI, "d",   ANY, PcKey::left,      ShiftHeld},
    {SS3, "a",   ANY, PcKey::up,        CtrlHeld},
    {SS3, "b",   ANY, PcKey::down,      CtrlHeld},
    {SS3, "c",   ANY, PcKey::right,     CtrlHeld},
    {SS3, "d",   ANY, PcKey::left,      CtrlHeld},
    // F1-F4: SS3 P-S (xterm, tmux, screen, kitty); CSI P-S only with
    // modifiers (CSI 1;2P), as the decoder strips them.
    {SS3, "P",   ANY, PcKey::f1,        0},
    {SS3, "Q",   ANY, PcKey::f2,        0},
    {SS3, "R",   ANY, PcKey::f3,        0},
    {SS3, "S",   ANY, PcKey::f4,        0},
    {CSI, "P",   ANY, PcKey::f1,        0},
    {CSI, "Q",   ANY, PcKey::f2,        0},
    {CSI, "R",   ANY, PcKey::f3,        0},
    {CSI, "S",   ANY, PcKey::f4,        0},
    // The Linux console's F1-F5: CSI [ A to [ E (a CSI ending in "[" and
    // then a letter, so looked up before any framing).
    {CSI, "[A",  ANY, PcKey::f1,        0},
    {CSI, "[B",  ANY, PcKey::f2,        0},
    {CSI, "[C",  ANY, PcKey::f3,        0},
    {CSI, "[D",  ANY, PcKey::f4,        0},
    {CSI, "[E",  ANY, PcKey::f5,        0},
    // The VT220's numbered keys, CSI n ~ (rxvt's Ctrl ^ and Ctrl-Shift @
    // finals name the same numbers): 1 and 4 are Find and Select, which
    // terminals send for Home and End.
    {CSI, "1~",  ANY, PcKey::home,      0},
    {CSI, "2~",  ANY, PcKey::insert,    0},
    {CSI, "3~",  ANY, PcKey::del,       0},
    {CSI, "4~",  ANY, PcKey::end,       0},
    {CSI, "5~",  ANY, PcKey::page_up,   0},
    {CSI, "6~",  ANY, PcKey::page_down, 0},
    {CSI, "7~",  ANY, PcKey::home,      0},   // rxvt
    {CSI, "8~",  ANY, PcKey::end,       0},   // rxvt
    {CSI, "11~", ANY, PcKey::f1,        0},   // rxvt, kitty's protocol for F1-F4 with modifiers
    {CSI, "12~", ANY, PcKey::f2,        0},
    {CSI, "13~", ANY, PcKey::f3,        0},
    {CSI, "14~", ANY, PcKey::f4,        0},
    {CSI, "15~", ANY, PcKey::f5,        0},
    {CSI, "17~", ANY, PcKey::f6,        0},
    {CSI, "18~", ANY, PcKey::f7,        0},
    {CSI, "19~", ANY, PcKey::f8,        0},
    {CSI, "20~", ANY, PcKey::f9,        0},
    {CSI, "21~", ANY, PcKey::f10,       0},
    {CSI, "23~", ANY, PcKey::f11,       0},   // also Shift-F1 on the VT220 keyboards
    {CSI, "24~", ANY, PcKey::f12,       0},   // also Shift-F2
    // The VT220's F13-F20, which the Linux console and rxvt send for
    // Shift-F3 to Shift-F10 (xterm sends CSI n;2~ instead).
    {CSI, "25~", ANY, PcKey::f3,        ShiftHeld},
    {CSI, "26~", ANY, PcKey::f4,        ShiftHeld},
    {CSI, "28~", ANY, PcKey::f5,        ShiftHeld},
    {CSI, "29~", ANY, PcKey::f6,        ShiftHeld},
    {CSI, "31~", ANY, PcKey::f7,        ShiftHeld},
    {CSI, "32~", ANY, PcKey::f8,        ShiftHeld},
    {CSI, "33~", ANY, PcKey::f9,        ShiftHeld},
    {CSI, "34~", ANY, PcKey::f10,       ShiftHeld},
    // rxvt's Shift with the editing keys and F11, F12: the number and a
    // final "$" (an intermediate byte elsewhere, so a whole row here).
    {CSI, "2$",  ANY, PcKey::insert,    ShiftHeld},
    {CSI, "3$",  ANY, PcKey::del,       ShiftHeld},
    {CSI, "5$",  ANY, PcKey::page_up,   ShiftHeld},
    {CSI, "6$",  ANY, PcKey::page_down, ShiftHeld},
    {CSI, "7$",  ANY, PcKey::home,      ShiftHeld},
    {CSI, "8$",  ANY, PcKey::end,       ShiftHeld},
    {CSI, "23$", ANY, PcKey::f11,       ShiftHeld},
    {CSI, "24$", ANY, PcKey::f12,       ShiftHeld},
    // The keypad in application mode (xterm, rxvt, tmux, screen): the
    // operators and Enter as their own keys. The VT100's keypad digits
    // SS3 p-y and its point SS3 n come only with Num Lock off (with it on,
    // every terminal sends plain digits), so they are the PC keypad's keys
    // with Num Lock off: urxvt and mlterm send them for all eight cursor
    // keys, st for the four arrows.
    {SS3, "M",   ANY, PcKey::kp_enter,  0},
    {SS3, "j",   ANY, PcKey::kp_star,   0},
    {SS3, "k",   ANY, PcKey::kp_plus,   0},
    {SS3, "l",   ANY, PcKey::not_on_pc, 0},   // keypad , (the PC has none)
    {SS3, "m",   ANY, PcKey::kp_minus,  0},
    {SS3, "n",   ANY, PcKey::del,       0},   // keypad . (Del)
    {SS3, "o",   ANY, PcKey::kp_slash,  0},
    {SS3, "p",   ANY, PcKey::insert,    0},   // keypad 0 (Ins)
    {SS3, "q",   ANY, PcKey::end,       0},   // keypad 1 (End)
    {SS3, "r",   ANY, PcKey::down,      0},   // keypad 2 (Down)
    {SS3, "s",   ANY, PcKey::page_down, 0},   // keypad 3 (PgDn)
    {SS3, "t",   ANY, PcKey::left,      0},   // keypad 4 (Left)
    {SS3, "u",   ANY, PcKey::centre,    0},   // keypad 5
    {SS3, "v",   ANY, PcKey::right,     0},   // keypad 6 (Right)
    {SS3, "w",   ANY, PcKey::home,      0},   // keypad 7 (Home)
    {SS3, "x",   ANY, PcKey::up,        0},   // keypad 8 (Up)
    {SS3, "y",   ANY, PcKey::page_up,   0},   // keypad 9 (PgUp)
    {SS3, "X",   ANY, PcKey::not_on_pc, 0},   // keypad =
};

// kitty's numbers for keys without a character (its functional keys).
struct KittyKey {
    long number;
    PcKey key;
};

constexpr KittyKey KittyKeys[] = {
    {57399, PcKey::kp0},       {57400, PcKey::kp1},       {57401, PcKey::kp2},
    {57402, PcKey::kp3},       {57403, PcKey::kp4},       {57404, PcKey::kp5},
    {57405, PcKey::kp6},       {57406, PcKey::kp7},       {57407, PcKey::kp8},
    {57408, PcKey::kp9},
    {57409, PcKey::kp_period},
    {57410, PcKey::kp_slash},
    {57411, PcKey::kp_star},
    {57412, PcKey::kp_minus},
    {57413, PcKey::kp_plus},
    {57414, PcKey::kp_enter},
    {57415, PcKey::not_on_pc},  // keypad =
    {57416, PcKey::not_on_pc},  // keypad separator
    // The keypad's keys with Num Lock off are the grey block's.
    {57417, PcKey::left},      {57418, PcKey::right},     {57419, PcKey::up},
    {57420, PcKey::down},      {57421, PcKey::page_up},   {57422, PcKey::page_down},
    {57423, PcKey::home},      {57424, PcKey::end},       {57425, PcKey::insert},
    {57426, PcKey::del},       {57427, PcKey::centre},
};
// clang-format on

constexpr TerminalKey Unknown{false, false, 0, PcKey::not_on_pc, 0};

constexpr TerminalKey named(PcKey key, int modifiers = 0) { return {true, false, 0, key, modifiers}; }
constexpr TerminalKey typed(char32_t character, int modifiers = 0) {
    return {true, true, character, PcKey::not_on_pc, modifiers};
}

// The rows in table order grouped by introducer and first byte, so that a
// look-up reads only the rows that can match.
constexpr std::size_t RawKeyCount = std::size(RawKeys);
struct RawKeyIndex {
    std::array<std::uint8_t, RawKeyCount> rows;   // row numbers, grouped
    std::array<std::uint8_t, 2 * 128 + 1> group;  // where each (introducer, first byte) group starts
};

constexpr int group_of(Introducer introducer, char first) {
    return (introducer == CSI ? 0 : 128) + (static_cast<unsigned char>(first) & 0x7F);
}

constexpr RawKeyIndex RawKeysByFirstByte = [] {
    RawKeyIndex index{};
    std::size_t next = 0;
    for (int group = 0; group < 2 * 128; ++group) {
        index.group[group] = static_cast<std::uint8_t>(next);
        for (std::size_t row = 0; row < RawKeyCount; ++row) {
            if (group_of(RawKeys[row].introducer, RawKeys[row].rest[0]) == group)
                index.rows[next++] = static_cast<std::uint8_t>(row);
        }
    }
    index.group[2 * 128] = static_cast<std::uint8_t>(next);
    return index;
}();
static_assert(RawKeyCount < 256);

}  // namespace

RawMatch match_raw_key(Introducer introducer, std::string_view rest, bool linux_console, TerminalKey* key,
                       std::size_t* length) {
    // Nothing after the introducer yet: any row may follow.
    if (rest.empty()) return RawMatch::partial;
    if (static_cast<unsigned char>(rest[0]) > 0x7F) return RawMatch::none;
    const int group = group_of(introducer, rest[0]);
    bool partial = false;
    for (std::size_t at = RawKeysByFirstByte.group[group]; at < RawKeysByFirstByte.group[group + 1]; ++at) {
        const RawKey& row = RawKeys[RawKeysByFirstByte.rows[at]];
        if (row.family == LINUX && !linux_console) continue;
        const std::string_view bytes = row.rest;
        if (rest.starts_with(bytes)) {
            *key = named(row.key, row.modifiers);
            *length = bytes.size();
            return RawMatch::whole;
        }
        if (bytes.starts_with(rest)) partial = true;
    }
    return partial ? RawMatch::partial : RawMatch::none;
}

TerminalKey numbered_key(long number) {
    switch (number) {
    case 8:  // what some terminals number Backspace
    case 127:
        return named(PcKey::backspace);
    case 9:
        return named(PcKey::tab);
    case 13:
        return named(PcKey::enter);
    case 27:
        return named(PcKey::esc);
    default:
        break;
    }
    for (const KittyKey& row : KittyKeys) {
        if (row.number == number) return named(row.key);
    }
    // kitty's other private-use numbers: modifier keys, media keys, F13 and up.
    if (number >= 57344 && number <= 63743) return Unknown;
    if (number >= 32 && number <= 0x10FFFF && (number < 0xD800 || number > 0xDFFF))
        return typed(static_cast<char32_t>(number));
    return Unknown;
}

TerminalKey control_character_key(unsigned char byte) {
    switch (byte) {
    case 0x00:
        return typed(U' ', CtrlHeld);  // Ctrl-Space, Ctrl-@
    case 0x09:
        return named(PcKey::tab);
    case 0x0D:
        return named(PcKey::enter);
    case 0x1B:
        return named(PcKey::esc);
    case 0x1C:
        return typed(U'\\', CtrlHeld);
    case 0x1D:
        return typed(U']', CtrlHeld);
    case 0x1E:
        return typed(U'6', CtrlHeld);  // Ctrl-^
    case 0x1F:
        return typed(U'-', CtrlHeld);  // Ctrl-_
    case 0x7F:
        return named(PcKey::backspace);  // what Backspace sends
    default:
        // Ctrl with a letter, 08h (Ctrl-H) and 0Ah (Ctrl-J) included.
        if (byte >= 0x01 && byte <= 0x1A) return typed(static_cast<char32_t>(U'a' + byte - 1), CtrlHeld);
        return Unknown;
    }
}
