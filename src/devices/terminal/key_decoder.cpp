// The key tables: for each PC key its KeyCodes plain, with Shift, Ctrl and
// Alt, grouped as the BIOS table groups them, and the one decoder that looks
// keys up there. Terminal quirks are folded into plain keys before the lookup.
#include "devices/terminal/key_decoder.hpp"
#include "pc/key_codes.hpp"

#include <cstring>
#include <iterator>

// A table cell: a KeyCode, a keystroke that function 0 discards (e), or no code.
constexpr int EnhancedFlag = 0x10000;
constexpr int e(int key_code) { return key_code | EnhancedFlag; }
constexpr int NO = -1;  // the combination gives no code
constexpr int NOPC = KeyWithoutPcCode;

struct PcKeyCodes {
    int normal, shift, ctrl, alt;
};

// Keys of the main keyboard that type a character, by their unshifted and
// shifted characters (as libtermkey gives them).
struct CharacterKey {
    char32_t character, shifted;
    PcKeyCodes codes;
};

// clang-format off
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
    // Ctrl-Space arrives as NUL, which libtermkey gives as Ctrl-Space.
    {U' ', U' ', {0x3920, 0x3920, 0x3920, 0x3920}},
};
static_assert(std::size(CharacterKeys) == 26 + 12 + 9 + 1);

// Function keys F1-F12, by their number.
constexpr PcKeyCodes FunctionKeys[12] = {
    {0x3B00, 0x5400, 0x5E00, 0x6800},              // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},              // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},              // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},              // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},              // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},              // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},              // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},              // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},              // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},              // F10
    {e(0x8500), e(0x8700), e(0x8900), e(0x8B00)},  // F11
    {e(0x8600), e(0x8800), e(0x8A00), e(0x8C00)},  // F12
};

// Alt with a digit of the main keyboard: a second way to F1-F10, one that
// terminals leave alone (xfce4-terminal and GNOME Terminal keep F1 for their
// help and F10 for their menu). On the PC these Alt keys have no function in
// the viewer, so nothing is lost; Alt with Shift or Ctrl stays the PC's own.
struct AltDigitKey {
    char32_t digit;
    int function_key;  // F1-F10, by number
};

constexpr AltDigitKey AltDigitKeys[] = {
    {U'1', 1},   // Alt-1: F1, help
    {U'2', 2},   // Alt-2: F2
    {U'3', 3},   // Alt-3: F3
    {U'4', 4},   // Alt-4: F4
    {U'5', 5},   // Alt-5: F5
    {U'6', 6},   // Alt-6: F6
    {U'7', 7},   // Alt-7: F7
    {U'8', 8},   // Alt-8: F8
    {U'9', 9},   // Alt-9: F9
    {U'0', 10},  // Alt-0: F10, blinking
};
static_assert(std::size(AltDigitKeys) == 10);

// Keys that libtermkey names, by their symbol.
struct SymbolKey {
    TermKeySym symbol;
    PcKeyCodes codes;
};

constexpr SymbolKey SymbolKeys[] = {
    // Editing keys.
    {TERMKEY_SYM_ESCAPE,    {0x011B, 0x011B, 0x011B, e(0x0100)}},
    {TERMKEY_SYM_BACKSPACE, {0x0E08, 0x0E08, 0x0E7F, e(0x0E00)}},
    {TERMKEY_SYM_DEL,       {0x0E08, 0x0E08, 0x0E7F, e(0x0E00)}},  // DEL (7Fh) is what Backspace sends
    {TERMKEY_SYM_TAB,       {0x0F09, 0x0F00, e(0x9400), e(0xA500)}},
    {TERMKEY_SYM_ENTER,     {0x1C0D, 0x1C0D, 0x1C0A, e(0x1C00)}},
    {TERMKEY_SYM_SPACE,     {0x3920, 0x3920, 0x3920, 0x3920}},
    // The grey cursor block: under function 0 the keypad's codes; Shift does
    // not make digits of them; Alt gives enhanced codes only.
    {TERMKEY_SYM_HOME,      {0x4700, 0x4700, 0x7700, e(0x9700)}},
    {TERMKEY_SYM_UP,        {0x4800, 0x4800, e(0x8D00), e(0x9800)}},
    {TERMKEY_SYM_PAGEUP,    {0x4900, 0x4900, 0x8400, e(0x9900)}},
    {TERMKEY_SYM_LEFT,      {0x4B00, 0x4B00, 0x7300, e(0x9B00)}},
    {TERMKEY_SYM_RIGHT,     {0x4D00, 0x4D00, 0x7400, e(0x9D00)}},
    {TERMKEY_SYM_END,       {0x4F00, 0x4F00, 0x7500, e(0x9F00)}},
    {TERMKEY_SYM_DOWN,      {0x5000, 0x5000, e(0x9100), e(0xA000)}},
    {TERMKEY_SYM_PAGEDOWN,  {0x5100, 0x5100, 0x7600, e(0xA100)}},
    {TERMKEY_SYM_INSERT,    {0x5200, 0x5200, e(0x9200), e(0xA200)}},
    {TERMKEY_SYM_DELETE,    {0x5300, 0x5300, e(0x9300), e(0xA300)}},
    // Keypad 5 with Num Lock off.
    {TERMKEY_SYM_BEGIN,     {0x4C00, 0x4C35, e(0x8F00), NO}},
    // Keypad digits as Num Lock on gives them; Alt with a digit composes a
    // character code on a PC, which nothing here can follow.
    {TERMKEY_SYM_KP7,       {0x4737, 0x4700, 0x7700, NO}},
    {TERMKEY_SYM_KP8,       {0x4838, 0x4800, e(0x8D00), NO}},
    {TERMKEY_SYM_KP9,       {0x4939, 0x4900, 0x8400, NO}},
    {TERMKEY_SYM_KP4,       {0x4B34, 0x4B00, 0x7300, NO}},
    {TERMKEY_SYM_KP5,       {0x4C35, 0x4C00, e(0x8F00), NO}},
    {TERMKEY_SYM_KP6,       {0x4D36, 0x4D00, 0x7400, NO}},
    {TERMKEY_SYM_KP1,       {0x4F31, 0x4F00, 0x7500, NO}},
    {TERMKEY_SYM_KP2,       {0x5032, 0x5000, e(0x9100), NO}},
    {TERMKEY_SYM_KP3,       {0x5133, 0x5100, 0x7600, NO}},
    {TERMKEY_SYM_KP0,       {0x5230, 0x5200, e(0x9200), NO}},
    {TERMKEY_SYM_KPPERIOD,  {0x532E, 0x5300, e(0x9300), NO}},
    // The keypad's operators, told from the main keyboard's in application keypad mode.
    {TERMKEY_SYM_KPMULT,    {0x372A, 0x372A, e(0x9600), e(0x3700)}},
    {TERMKEY_SYM_KPMINUS,   {0x4A2D, 0x4A2D, e(0x8E00), e(0x4A00)}},
    {TERMKEY_SYM_KPPLUS,    {0x4E2B, 0x4E2B, e(0x9000), e(0x4E00)}},
    {TERMKEY_SYM_KPDIV,     {0x352F, 0x352F, e(0x9500), e(0xA400)}},
    {TERMKEY_SYM_KPENTER,   {0x1C0D, 0x1C0D, 0x1C0A, e(0xA600)}},
    // Keys the PC keyboard does not have.
    {TERMKEY_SYM_KPEQUALS,  {NOPC, NOPC, NOPC, NOPC}},
    {TERMKEY_SYM_KPCOMMA,   {NOPC, NOPC, NOPC, NOPC}},
};

// rxvt's function and editing keys with Ctrl (final ^) and Ctrl-Shift
// (final @), which libtermkey leaves as unknown CSI sequences: the number
// before the final byte names the key as in its CSI n ~ sequence. (rxvt's
// Ctrl-arrows, SS3 a to d, reach us as Alt-O and a letter: libtermkey knows
// no such SS3 sequence, and its decoding cannot be extended.)
struct TildeKey {
    int number;
    TermKeyType type;
    int code;  // function key number or symbol
};

constexpr TildeKey TildeKeys[] = {
    {2,  TERMKEY_TYPE_KEYSYM,   TERMKEY_SYM_INSERT},
    {3,  TERMKEY_TYPE_KEYSYM,   TERMKEY_SYM_DELETE},
    {5,  TERMKEY_TYPE_KEYSYM,   TERMKEY_SYM_PAGEUP},
    {6,  TERMKEY_TYPE_KEYSYM,   TERMKEY_SYM_PAGEDOWN},
    {7,  TERMKEY_TYPE_KEYSYM,   TERMKEY_SYM_HOME},
    {8,  TERMKEY_TYPE_KEYSYM,   TERMKEY_SYM_END},
    {11, TERMKEY_TYPE_FUNCTION, 1},
    {12, TERMKEY_TYPE_FUNCTION, 2},
    {13, TERMKEY_TYPE_FUNCTION, 3},
    {14, TERMKEY_TYPE_FUNCTION, 4},
    {15, TERMKEY_TYPE_FUNCTION, 5},
    {17, TERMKEY_TYPE_FUNCTION, 6},
    {18, TERMKEY_TYPE_FUNCTION, 7},
    {19, TERMKEY_TYPE_FUNCTION, 8},
    {20, TERMKEY_TYPE_FUNCTION, 9},
    {21, TERMKEY_TYPE_FUNCTION, 10},
    {23, TERMKEY_TYPE_FUNCTION, 11},
    {24, TERMKEY_TYPE_FUNCTION, 12},
};
// clang-format on

KeyDecoding key_decoding_for(const char* term) {
    KeyDecoding decoding{FunctionKeyNumbering::vt220, term != nullptr && std::strcmp(term, "linux") == 0};
    // Terminfo entries of the xterm kind list Shift-F1 (CSI 1;2P) as F13.
    TermKey* probe = termkey_new_abstract(term != nullptr ? term : "", TERMKEY_FLAG_NOTERMIOS);
    if (probe == nullptr) return decoding;
    termkey_push_bytes(probe, "\x1b[1;2P", 6);
    TermKeyKey key;
    if (termkey_getkey_force(probe, &key) == TERMKEY_RES_KEY && key.type == TERMKEY_TYPE_FUNCTION &&
        key.code.number == 13 && key.modifiers == 0) {
        decoding.numbering = FunctionKeyNumbering::xterm;
    }
    termkey_destroy(probe);
    return decoding;
}

// The code in the column of the modifiers held: Alt before Ctrl before Shift.
static int code_for_modifiers(const PcKeyCodes& codes, int modifiers, bool shifted) {
    int code = codes.normal;
    if (modifiers & TERMKEY_KEYMOD_ALT) {
        code = codes.alt;
    } else if (modifiers & TERMKEY_KEYMOD_CTRL) {
        code = codes.ctrl;
    } else if (shifted || (modifiers & TERMKEY_KEYMOD_SHIFT)) {
        code = codes.shift;
    }
    return code == NO || (code & EnhancedFlag) ? NoKeystroke : code;
}

// A function key numbered past F12 is F1-F12 with modifiers.
static void fold_function_number(const KeyDecoding& decoding, int* number, int* modifiers) {
    if (*number <= 12) return;
    if (decoding.numbering == FunctionKeyNumbering::xterm) {
        constexpr int GroupModifiers[] = {
            0,
            TERMKEY_KEYMOD_SHIFT,                        // F13-F24
            TERMKEY_KEYMOD_CTRL,                         // F25-F36
            TERMKEY_KEYMOD_CTRL | TERMKEY_KEYMOD_SHIFT,  // F37-F48
            TERMKEY_KEYMOD_ALT,                          // F49-F60
            TERMKEY_KEYMOD_ALT | TERMKEY_KEYMOD_SHIFT,   // F61-F63
        };
        const int group = (*number - 1) / 12;
        if (group >= static_cast<int>(std::size(GroupModifiers))) return;
        *modifiers |= GroupModifiers[group];
        *number = (*number - 1) % 12 + 1;
    } else if (*number <= 22) {
        // F11 and F12 stay themselves: the same keys as Shift-F1 and Shift-F2.
        *modifiers |= TERMKEY_KEYMOD_SHIFT;
        *number -= 10;
    } else if (*number <= 34) {
        *modifiers |= TERMKEY_KEYMOD_CTRL;
        *number -= 22;
    } else if (*number <= 44) {
        *modifiers |= TERMKEY_KEYMOD_CTRL | TERMKEY_KEYMOD_SHIFT;
        *number -= 34;
    }
}

static int function_key_code(int number, int modifiers, const KeyDecoding& decoding);

static int character_key_code(const TermKeyKey& key, const KeyDecoding& decoding) {
    if (key.modifiers == TERMKEY_KEYMOD_ALT) {
        for (const AltDigitKey& row : AltDigitKeys) {
            if (key.code.codepoint == static_cast<long>(row.digit))
                return function_key_code(row.function_key, 0, decoding);
        }
    }
    for (const CharacterKey& row : CharacterKeys) {
        if (key.code.codepoint == static_cast<long>(row.character)) {
            return code_for_modifiers(row.codes, key.modifiers, false);
        }
        if (key.code.codepoint == static_cast<long>(row.shifted)) {
            return code_for_modifiers(row.codes, key.modifiers, true);
        }
    }
    return KeyWithoutPcCode;
}

static int symbol_key_code(TermKeySym symbol, int modifiers, const KeyDecoding& decoding) {
    // Find and Select are what libtermkey calls CSI 1~ and CSI 4~, sent by
    // Home and End where terminfo does not say so.
    if (symbol == TERMKEY_SYM_FIND) symbol = TERMKEY_SYM_HOME;
    if (symbol == TERMKEY_SYM_SELECT) symbol = TERMKEY_SYM_END;
    // The Linux console's application keypad sends SS3 l for +.
    if (symbol == TERMKEY_SYM_KPCOMMA && decoding.linux_console) symbol = TERMKEY_SYM_KPPLUS;
    for (const SymbolKey& row : SymbolKeys) {
        if (row.symbol == symbol) return code_for_modifiers(row.codes, modifiers, false);
    }
    return KeyWithoutPcCode;
}

static int function_key_code(int number, int modifiers, const KeyDecoding& decoding) {
    fold_function_number(decoding, &number, &modifiers);
    if (number < 1 || number > 12) return KeyWithoutPcCode;
    return code_for_modifiers(FunctionKeys[number - 1], modifiers, false);
}

static int unknown_csi_key_code(TermKey* termkey, const TermKeyKey& key, const KeyDecoding& decoding) {
    long arguments[16];
    std::size_t argument_count = std::size(arguments);
    unsigned long command = 0;
    if (termkey == nullptr ||
        termkey_interpret_csi(termkey, &key, arguments, &argument_count, &command) != TERMKEY_RES_KEY) {
        return NoKeystroke;
    }
    const int final_byte = static_cast<int>(command & 0xFF);
    if ((command >> 8) != 0) return NoKeystroke;
    // rxvt's Shift-arrows: CSI a to d.
    constexpr TermKeySym ShiftedArrows[] = {TERMKEY_SYM_UP, TERMKEY_SYM_DOWN, TERMKEY_SYM_RIGHT,
                                            TERMKEY_SYM_LEFT};
    if (final_byte >= 'a' && final_byte <= 'd' && argument_count == 0) {
        return symbol_key_code(ShiftedArrows[final_byte - 'a'], TERMKEY_KEYMOD_SHIFT, decoding);
    }
    if ((final_byte != '^' && final_byte != '@') || argument_count != 1) return NoKeystroke;
    const int modifiers = TERMKEY_KEYMOD_CTRL | (final_byte == '@' ? TERMKEY_KEYMOD_SHIFT : 0);
    for (const TildeKey& row : TildeKeys) {
        if (row.number != arguments[0]) continue;
        if (row.type == TERMKEY_TYPE_FUNCTION) return function_key_code(row.code, modifiers, decoding);
        return symbol_key_code(static_cast<TermKeySym>(row.code), modifiers, decoding);
    }
    // Anything else is no key: a report or a sequence of some other use.
    return NoKeystroke;
}

int key_code_of(TermKey* termkey, const TermKeyKey& key, const KeyDecoding& decoding) {
    // For some malformed sequences libtermkey leaves the type as it found
    // it, or gives a symbol from memory it never set (CSI ; u), so both are
    // read as numbers and taken only when they are known ones.
    int type = -1;
    int sym = -1;
    static_assert(sizeof type == sizeof key.type && sizeof sym == sizeof key.code.sym);
    std::memcpy(&type, &key.type, sizeof type);
    std::memcpy(&sym, &key.code.sym, sizeof sym);
    switch (type) {
    case TERMKEY_TYPE_UNICODE:
        return character_key_code(key, decoding);
    case TERMKEY_TYPE_FUNCTION:
        return function_key_code(key.code.number, key.modifiers, decoding);
    case TERMKEY_TYPE_KEYSYM:
        if (sym < 0 || sym >= TERMKEY_N_SYMS) return NoKeystroke;
        return symbol_key_code(static_cast<TermKeySym>(sym), key.modifiers, decoding);
    case TERMKEY_TYPE_UNKNOWN_CSI:
        return unknown_csi_key_code(termkey, key, decoding);
    default:
        // Mouse events and the terminal's reports are not keystrokes.
        return NoKeystroke;
    }
}

// Kitty's keypad keys are the longest numbers a key sends (57413); ten
// digits can pass the range of libtermkey's numbers.
constexpr int MostDigitsOfAKeysNumber = 9;

std::size_t filter_terminal_input(InputFilter& filter, char* bytes, std::size_t length) {
    enum : int { ground, after_escape, in_csi, dropping };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // As libtermkey reads a CSI sequence: everything up to the first
        // byte from 40h to 7Fh belongs to it.
        const bool final_byte = byte >= 0x40 && byte <= 0x7F;
        const bool intermediate = byte >= 0x20 && byte <= 0x2F;
        // A control string ends at ST (9Ch, or Esc \ as libtermkey got it),
        // whatever came before it in the string: the bytes after it are read
        // afresh.
        if (filter.in_string && (byte == 0x9C || (filter.escape_kept && byte == '\\'))) {
            filter = InputFilter{};
            bytes[kept++] = static_cast<char>(byte);
            continue;
        }
        switch (filter.state) {
        case in_csi:
            // Esc [ < is xterm's mouse key in terminfo (kmous): libtermkey
            // takes the next three bytes with it, whatever they are. It
            // becomes an unknown sequence, and the rest of the report (an
            // SGR mouse report's numbers up to its M) is dropped.
            if (byte == '<' && ++filter.csi_bytes == 1) {
                bytes[kept++] = 'z';
                filter.escape_kept = false;
                filter.state = dropping;
                continue;
            }
            ++filter.csi_bytes;
            // libtermkey reads a number up to the next ';', skipping any
            // other byte, so only ';' starts a new count.
            if (byte == ';') {
                if (filter.numbers == 0) filter.first_number_digits = filter.digits;
                if (filter.numbers == 2) filter.third_number_digits = filter.digits;
                ++filter.numbers;
                filter.digits = 0;
            }
            if (byte >= '0' && byte <= '9') {
                ++filter.digits;
                if (filter.numbers == 0 && filter.digits <= MostDigitsOfAKeysNumber)
                    filter.first_number = filter.first_number * 10 + (byte - '0');
            }
            if (intermediate || filter.digits > MostDigitsOfAKeysNumber) {
                bytes[kept++] = 'z';  // a final byte no key uses: an unknown sequence
                filter.escape_kept = false;
                filter.state = dropping;
                continue;
            }
            if (final_byte) {
                filter.state = ground;
                // libtermkey reads CSI M as a mouse report and takes the next
                // three bytes with it, whatever they are. No key ends in M and
                // KORVEX never asks for the mouse, so it becomes an unknown one.
                if (byte == 'M') {
                    bytes[kept++] = 'z';
                    filter.escape_kept = false;
                    continue;
                }
                // CSI u and CSI ~ without a first number: libtermkey 0.22
                // looks CSI ; 5 u's key up at index -1 of its C0 table, and
                // takes the key of a CSI u or CSI ~ with no number at all
                // from memory it never set (where an earlier CSI 27 left 27,
                // it reads a character from there too and crashes).
                const int first_digits = filter.numbers == 0 ? filter.digits : filter.first_number_digits;
                if ((byte == 'u' || byte == '~') && first_digits == 0) {
                    bytes[kept++] = 'z';
                    filter.escape_kept = false;
                    continue;
                }
                // CSI 27 ; modifiers ; character ~ is xterm's form of a key
                // with modifiers; without the character libtermkey takes
                // one from memory it never set.
                const int third_digits = filter.numbers == 2  ? filter.digits
                                         : filter.numbers > 2 ? filter.third_number_digits
                                                              : 0;
                if (byte == '~' && filter.first_number == 27 && third_digits == 0) {
                    bytes[kept++] = 'z';
                    filter.escape_kept = false;
                    continue;
                }
            }
            break;
        case dropping:
            if (final_byte) filter.state = ground;
            continue;
        default:
            // Within a UTF-8 character, 9Bh is one of its bytes, not a CSI.
            if (filter.continuation_bytes > 0 && byte >= 0x80 && byte <= 0xBF) {
                --filter.continuation_bytes;
                filter.state = ground;
                break;
            }
            // Lead bytes as libtermkey takes them, the old five- and six-byte
            // forms included.
            filter.continuation_bytes = byte >= 0xC0 && byte <= 0xDF   ? 1
                                        : byte >= 0xE0 && byte <= 0xEF ? 2
                                        : byte >= 0xF0 && byte <= 0xF7 ? 3
                                        : byte >= 0xF8 && byte <= 0xFB ? 4
                                        : byte >= 0xFC && byte <= 0xFD ? 5
                                                                       : 0;
            // A control string starts with DCS or OSC, one byte (90h, 9Dh)
            // or Esc P, Esc ]; its bytes are filtered all the same, in case
            // libtermkey, given no ST in time, reads them as keys.
            if (byte == 0x90 || byte == 0x9D ||
                (filter.state == after_escape && (byte == 'P' || byte == ']')))
                filter.in_string = true;
            // A CSI sequence starts with Esc [ or with the one-byte CSI, 9Bh,
            // which libtermkey takes too, also after an Esc.
            if (byte == 0x9B || (filter.state == after_escape && byte == '[')) {
                filter.state = in_csi;
                filter.csi_bytes = 0;
                filter.first_number = 0;
                filter.third_number_digits = 0;
                filter.digits = 0;
                filter.numbers = 0;
                filter.first_number_digits = 0;
            } else {
                filter.state = byte == 0x1B ? after_escape : ground;
            }
            break;
        }
        bytes[kept++] = static_cast<char>(byte);
        filter.escape_kept = byte == 0x1B;
    }
    return kept;
}

void clear_decoded_key(TermKeyKey& key) { std::memset(&key, 0xFF, sizeof key); }
