// The page's key names (the DOM's KeyboardEvent.key, or the test API's
// X11-style names) as PC keys; their KeyCodes come from the PC keyboard's
// table, as the terminal's do.
#include "devices/browser/browser_keys.hpp"

#include <cstring>

#include "pc/pc_keyboard.hpp"

struct NamedKey {
    const char* name;
    PcKey key;
};

// clang-format off
constexpr NamedKey NamedKeys[] = {
    {"Escape",     PcKey::esc},
    {"Backspace",  PcKey::backspace},
    {"Tab",        PcKey::tab},
    {"Enter",      PcKey::enter},
    {"F1",         PcKey::f1},
    {"F2",         PcKey::f2},
    {"F3",         PcKey::f3},
    {"F4",         PcKey::f4},
    {"F5",         PcKey::f5},
    {"F6",         PcKey::f6},
    {"F7",         PcKey::f7},
    {"F8",         PcKey::f8},
    {"F9",         PcKey::f9},
    {"F10",        PcKey::f10},
    {"F11",        PcKey::f11},
    {"F12",        PcKey::f12},
    {"Home",       PcKey::home},
    {"ArrowUp",    PcKey::up},
    {"Up",         PcKey::up},         // test name
    {"PageUp",     PcKey::page_up},
    {"Prior",      PcKey::page_up},    // test name
    {"ArrowLeft",  PcKey::left},
    {"Left",       PcKey::left},       // test name
    {"ArrowRight", PcKey::right},
    {"Right",      PcKey::right},      // test name
    {"End",        PcKey::end},
    {"ArrowDown",  PcKey::down},
    {"Down",       PcKey::down},       // test name
    {"PageDown",   PcKey::page_down},
    {"Next",       PcKey::page_down},  // test name
    {"Insert",     PcKey::insert},
    {"Delete",     PcKey::del},
    {"Clear",      PcKey::centre},     // keypad 5 with Num Lock off
    {"plus",       PcKey::kp_plus},    // test name: keypad +
    {"minus",      PcKey::kp_minus},   // test name: keypad -
    {"asterisk",   PcKey::kp_star},    // test name: keypad *
};

// The keypad's keys that type a character, as the page names them with the
// keypad's location.
struct KeypadKey {
    char character;
    PcKey key;
};

constexpr KeypadKey KeypadKeys[] = {
    {'0', PcKey::kp0}, {'1', PcKey::kp1}, {'2', PcKey::kp2}, {'3', PcKey::kp3},
    {'4', PcKey::kp4}, {'5', PcKey::kp5}, {'6', PcKey::kp6}, {'7', PcKey::kp7},
    {'8', PcKey::kp8}, {'9', PcKey::kp9}, {'.', PcKey::kp_period},
    {'*', PcKey::kp_star}, {'-', PcKey::kp_minus}, {'+', PcKey::kp_plus}, {'/', PcKey::kp_slash},
};
// clang-format on

// The page's modifier bits as the PC keyboard's.
static int held_modifiers(int modifiers) {
    return (modifiers & ModifierShift ? ShiftHeld : 0) | (modifiers & ModifierCtrl ? CtrlHeld : 0) |
           (modifiers & ModifierAlt ? AltHeld : 0);
}

static KeyCode keystroke(int code) { return code == NoKeystroke ? 0 : static_cast<KeyCode>(code); }

KeyCode browser_key_code(const char* name, int modifiers) {
    const int held = held_modifiers(modifiers);
    if ((modifiers & ModifierKeypad) && std::strcmp(name, "Enter") == 0)
        return keystroke(pc_key_code(PcKey::kp_enter, held));
    for (const NamedKey& key : NamedKeys) {
        if (std::strcmp(key.name, name) == 0) return keystroke(pc_key_code(key.key, held));
    }
    if (std::strcmp(name, "space") == 0) return keystroke(pc_character_code(U' ', held));  // test name
    if (name[0] == '\0' || name[1] != '\0') return 0;  // a lone modifier, an unknown name
    if (modifiers & ModifierKeypad) {
        for (const KeypadKey& key : KeypadKeys) {
            if (key.character == name[0]) return keystroke(pc_key_code(key.key, held));
        }
    }
    const int code = pc_character_code(static_cast<unsigned char>(name[0]), held);
    return code == KeyWithoutPcCode ? 0 : keystroke(code);
}
