// The key tables: for each PC key its KeyCodes plain, with Shift, Ctrl and
// Alt, grouped as the BIOS table groups them (REFERENCE's table), the keys
// that type characters by their characters, and the Alt-digit keys that
// stand for F1-F10.
#include "pc/pc_keyboard.hpp"

#include <array>
#include <iterator>

// A table cell: a KeyCode, a keystroke that function 0 discards (e), or no code.
constexpr int EnhancedFlag = 0x10000;
constexpr int e(int key_code) { return key_code | EnhancedFlag; }
constexpr int NO = -1;  // the combination gives no code
constexpr int NOPC = KeyWithoutPcCode;

struct PcKeyCodes {
    int normal, shift, ctrl, alt;
};

// clang-format off
// The named keys, in PcKey's order.
constexpr PcKeyCodes NamedKeys[] = {
    // Editing keys.
    {0x011B, 0x011B, 0x011B, e(0x0100)},      // Esc
    {0x0E08, 0x0E08, 0x0E7F, e(0x0E00)},      // Backspace
    {0x0F09, 0x0F00, e(0x9400), e(0xA500)},   // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, e(0x1C00)},      // Enter
    // Function keys.
    {0x3B00, 0x5400, 0x5E00, 0x6800},         // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},         // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},         // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},         // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},         // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},         // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},         // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},         // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},         // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},         // F10
    {e(0x8500), e(0x8700), e(0x8900), e(0x8B00)},  // F11
    {e(0x8600), e(0x8800), e(0x8A00), e(0x8C00)},  // F12
    // The grey cursor block: under function 0 the keypad's codes; Shift does
    // not make digits of them; Alt gives enhanced codes only.
    {0x4700, 0x4700, 0x7700, e(0x9700)},      // Home
    {0x4800, 0x4800, e(0x8D00), e(0x9800)},   // Up
    {0x4900, 0x4900, 0x8400, e(0x9900)},      // PgUp
    {0x4B00, 0x4B00, 0x7300, e(0x9B00)},      // Left
    {0x4D00, 0x4D00, 0x7400, e(0x9D00)},      // Right
    {0x4F00, 0x4F00, 0x7500, e(0x9F00)},      // End
    {0x5000, 0x5000, e(0x9100), e(0xA000)},   // Down
    {0x5100, 0x5100, 0x7600, e(0xA100)},      // PgDn
    {0x5200, 0x5200, e(0x9200), e(0xA200)},   // Ins
    {0x5300, 0x5300, e(0x9300), e(0xA300)},   // Del
    {0x4C00, 0x4C35, e(0x8F00), NO},          // keypad 5, Num Lock off
    // Keypad digits as Num Lock on gives them; Alt with a digit composes a
    // character code on a PC, which nothing here can follow.
    {0x5230, 0x5200, e(0x9200), NO},          // keypad 0
    {0x4F31, 0x4F00, 0x7500, NO},             // keypad 1
    {0x5032, 0x5000, e(0x9100), NO},          // keypad 2
    {0x5133, 0x5100, 0x7600, NO},             // keypad 3
    {0x4B34, 0x4B00, 0x7300, NO},             // keypad 4
    {0x4C35, 0x4C00, e(0x8F00), NO},          // keypad 5
    {0x4D36, 0x4D00, 0x7400, NO},             // keypad 6
    {0x4737, 0x4700, 0x7700, NO},             // keypad 7
    {0x4838, 0x4800, e(0x8D00), NO},          // keypad 8
    {0x4939, 0x4900, 0x8400, NO},             // keypad 9
    {0x532E, 0x5300, e(0x9300), NO},          // keypad .
    // The keypad's operators, their own keys on the PC.
    {0x372A, 0x372A, e(0x9600), e(0x3700)},   // keypad *
    {0x4A2D, 0x4A2D, e(0x8E00), e(0x4A00)},   // keypad -
    {0x4E2B, 0x4E2B, e(0x9000), e(0x4E00)},   // keypad +
    {0x352F, 0x352F, e(0x9500), e(0xA400)},   // keypad /
    {0x1C0D, 0x1C0D, 0x1C0A, e(0xA600)},      // keypad Enter
    // A key the PC keyboard does not have.
    {NOPC, NOPC, NOPC, NOPC},
};
static_assert(std::size(NamedKeys) == static_cast<std::size_t>(PcKey::not_on_pc) + 1);

// Keys of the main keyboard that type a character, by their unshifted and
// shifted characters.
struct CharacterKey {
    char32_t character, shifted;
    PcKeyCodes codes;
};

constexpr CharacterKey CharacterKeys[] = {
    // Letters: scan code and letter, Ctrl the control character, Alt scan code only.
    {U'q', U'Q', {0x1071, 0x1051, 0x1011, 0x1000}},
    {U'w', U'W', {0x1177, 0x1157, 0x1117, 0x1100}},
    {U'e', U'E', {0x1265, 0x1245, 0x1205, 0x1200}},
    {U'r', U'R', {0x1372, 0x1352, 0x1312, 0x1300}},
    {U't', U'T', {0x1474, 0x1454, 0x1414, 0x1400}},
    {U'y', U'Y', {0x1579, 0x1559, 0x1519, 0x1500}},
    {U'u', U'U', {0x1675, 0x1655, 0x1615, 0x1600}},
    {U'i', U'I', {0x1769, 0x1749, 0x1709, 0x1700}},
    {U'o', U'O', {0x186F, 0x184F, 0x180F, 0x1800}},
    {U'p', U'P', {0x1970, 0x1950, 0x1910, 0x1900}},
    {U'a', U'A', {0x1E61, 0x1E41, 0x1E01, 0x1E00}},
    {U's', U'S', {0x1F73, 0x1F53, 0x1F13, 0x1F00}},
    {U'd', U'D', {0x2064, 0x2044, 0x2004, 0x2000}},
    {U'f', U'F', {0x2166, 0x2146, 0x2106, 0x2100}},
    {U'g', U'G', {0x2267, 0x2247, 0x2207, 0x2200}},
    {U'h', U'H', {0x2368, 0x2348, 0x2308, 0x2300}},
    {U'j', U'J', {0x246A, 0x244A, 0x240A, 0x2400}},
    {U'k', U'K', {0x256B, 0x254B, 0x250B, 0x2500}},
    {U'l', U'L', {0x266C, 0x264C, 0x260C, 0x2600}},
    {U'z', U'Z', {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00}},
    {U'x', U'X', {0x2D78, 0x2D58, 0x2D18, 0x2D00}},
    {U'c', U'C', {0x2E63, 0x2E43, 0x2E03, 0x2E00}},
    {U'v', U'V', {0x2F76, 0x2F56, 0x2F16, 0x2F00}},
    {U'b', U'B', {0x3062, 0x3042, 0x3002, 0x3000}},
    {U'n', U'N', {0x316E, 0x314E, 0x310E, 0x3100}},
    {U'm', U'M', {0x326D, 0x324D, 0x320D, 0x3200}},
    // The digit row.
    {U'1', U'!', {0x0231, 0x0221, NO,     0x7800}},
    {U'2', U'@', {0x0332, 0x0340, 0x0300, 0x7900}},
    {U'3', U'#', {0x0433, 0x0423, NO,     0x7A00}},
    {U'4', U'$', {0x0534, 0x0524, NO,     0x7B00}},
    {U'5', U'%', {0x0635, 0x0625, NO,     0x7C00}},
    {U'6', U'^', {0x0736, 0x075E, 0x071E, 0x7D00}},
    {U'7', U'&', {0x0837, 0x0826, NO,     0x7E00}},
    {U'8', U'*', {0x0938, 0x092A, NO,     0x7F00}},
    {U'9', U'(', {0x0A39, 0x0A28, NO,     0x8000}},
    {U'0', U')', {0x0B30, 0x0B29, NO,     0x8100}},
    {U'-', U'_', {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}},
    {U'=', U'+', {0x0D3D, 0x0D2B, NO,     0x8300}},
    // Punctuation.
    {U'[', U'{', {0x1A5B, 0x1A7B, 0x1A1B, e(0x1A00)}},
    {U']', U'}', {0x1B5D, 0x1B7D, 0x1B1D, e(0x1B00)}},
    {U';', U':', {0x273B, 0x273A, NO,     e(0x2700)}},
    {U'\'', U'"', {0x2827, 0x2822, NO,    e(0x2800)}},
    {U'`', U'~', {0x2960, 0x297E, NO,     e(0x2900)}},
    {U'\\', U'|', {0x2B5C, 0x2B7C, 0x2B1C, e(0x2B00)}},
    {U',', U'<', {0x332C, 0x333C, NO,     e(0x3300)}},
    {U'.', U'>', {0x342E, 0x343E, NO,     e(0x3400)}},
    {U'/', U'?', {0x352F, 0x353F, NO,     e(0x3500)}},
    // Space gives the same code with any modifier.
    {U' ', U' ', {0x3920, 0x3920, 0x3920, 0x3920}},
};
static_assert(std::size(CharacterKeys) == 26 + 12 + 9 + 1);

// Alt with a digit of the main keyboard: a second way to F1-F10, one that
// terminals leave alone (xfce4-terminal and GNOME Terminal keep F1 for their
// help and F10 for their menu, browsers F5). On the PC these Alt keys have
// no function in the viewer, so nothing is lost; Alt with Shift or Ctrl
// stays the PC's own.
struct AltDigitKey {
    char32_t digit;
    PcKey function_key;
};

constexpr AltDigitKey AltDigitKeys[] = {
    {U'1', PcKey::f1},   // Alt-1: F1, help
    {U'2', PcKey::f2},   // Alt-2: F2
    {U'3', PcKey::f3},   // Alt-3: F3
    {U'4', PcKey::f4},   // Alt-4: F4
    {U'5', PcKey::f5},   // Alt-5: F5
    {U'6', PcKey::f6},   // Alt-6: F6
    {U'7', PcKey::f7},   // Alt-7: F7
    {U'8', PcKey::f8},   // Alt-8: F8
    {U'9', PcKey::f9},   // Alt-9: F9
    {U'0', PcKey::f10},  // Alt-0: F10, blinking
};
static_assert(std::size(AltDigitKeys) == 10);
// clang-format on

// The code in the column of the modifiers held: Alt before Ctrl before Shift.
static int code_for_modifiers(const PcKeyCodes& codes, int modifiers, bool shifted) {
    int code = codes.normal;
    if (modifiers & AltHeld) {
        code = codes.alt;
    } else if (modifiers & CtrlHeld) {
        code = codes.ctrl;
    } else if (shifted || (modifiers & ShiftHeld)) {
        code = codes.shift;
    }
    return code == NO || (code & EnhancedFlag) ? NoKeystroke : code;
}

int pc_key_code(PcKey key, int modifiers) {
    return code_for_modifiers(NamedKeys[static_cast<int>(key)], modifiers, false);
}

// Each ASCII character's row in CharacterKeys (-1: no key types it) and
// whether it is the row's shifted one: one look-up a character.
struct CharacterRow {
    int row;
    bool shifted;
};

constexpr auto CharacterRows = [] {
    std::array<CharacterRow, 128> rows{};
    for (CharacterRow& entry : rows) entry = {-1, false};
    for (int row = static_cast<int>(std::size(CharacterKeys)) - 1; row >= 0; --row) {
        rows[CharacterKeys[row].shifted] = {row, true};
        rows[CharacterKeys[row].character] = {row, false};
    }
    return rows;
}();

int pc_character_code(char32_t character, int modifiers) {
    if (character >= CharacterRows.size()) return KeyWithoutPcCode;
    if ((modifiers & (AltHeld | CtrlHeld | ShiftHeld)) == AltHeld) {
        for (const AltDigitKey& row : AltDigitKeys) {
            if (character == row.digit) return pc_key_code(row.function_key, 0);
        }
    }
    const CharacterRow found = CharacterRows[character];
    if (found.row < 0) return KeyWithoutPcCode;
    return code_for_modifiers(CharacterKeys[found.row].codes, modifiers, found.shifted);
}
