// Key names to BIOS KeyCodes as a US keyboard gives them through int 16h
// function 0: plain, with Shift, Ctrl and Alt (0000h: the combination gives
// no code, or an enhanced one that function 0 discards).
#include "devices/browser/browser_keys.hpp"

#include <cstdint>
#include <cstring>

struct NamedKey {
    const char* name;
    KeyCode normal, shift, ctrl, alt;
};

constexpr NamedKey NamedKeys[] = {
    // name          normal  shift   ctrl    alt
    {"Escape", 0x011B, 0x011B, 0x011B, 0x0000},     // Esc
    {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0000},  // Backspace
    {"Tab", 0x0F09, 0x0F00, 0x0000, 0x0000},        // Tab
    {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x0000},      // Enter
    {" ", 0x3920, 0x3920, 0x3920, 0x3920},          // Space (DOM)
    {"space", 0x3920, 0x3920, 0x3920, 0x3920},      // Space (test names)
    {"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},        {"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},        {"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},        {"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},        {"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x4300, 0x5C00, 0x6600, 0x7000},        {"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {"Home", 0x4700, 0x4700, 0x7700, 0x0000},      {"ArrowUp", 0x4800, 0x4800, 0x0000, 0x0000},
    {"Up", 0x4800, 0x4800, 0x0000, 0x0000},        {"PageUp", 0x4900, 0x4900, 0x8400, 0x0000},
    {"Prior", 0x4900, 0x4900, 0x8400, 0x0000},     {"ArrowLeft", 0x4B00, 0x4B00, 0x7300, 0x0000},
    {"Left", 0x4B00, 0x4B00, 0x7300, 0x0000},      {"ArrowRight", 0x4D00, 0x4D00, 0x7400, 0x0000},
    {"Right", 0x4D00, 0x4D00, 0x7400, 0x0000},     {"End", 0x4F00, 0x4F00, 0x7500, 0x0000},
    {"ArrowDown", 0x5000, 0x5000, 0x0000, 0x0000}, {"Down", 0x5000, 0x5000, 0x0000, 0x0000},
    {"PageDown", 0x5100, 0x5100, 0x7600, 0x0000},  {"Next", 0x5100, 0x5100, 0x7600, 0x0000},
    {"Insert", 0x5200, 0x5200, 0x0000, 0x0000},    {"Delete", 0x5300, 0x5300, 0x0000, 0x0000},
    {"plus", 0x4E2B, 0x4E2B, 0x0000, 0x0000},      // keypad +
    {"minus", 0x4A2D, 0x4A2D, 0x0000, 0x0000},     // keypad -
    {"asterisk", 0x372A, 0x372A, 0x0000, 0x0000},  // keypad *
};

// The main keyboard's printable keys: the character, its scan code.
struct PrintableKey {
    char character;
    std::uint8_t scan;
};

constexpr PrintableKey PrintableKeys[] = {
    {'1', 0x02}, {'!', 0x02}, {'2', 0x03},  {'@', 0x03}, {'3', 0x04}, {'#', 0x04}, {'4', 0x05},  {'$', 0x05},
    {'5', 0x06}, {'%', 0x06}, {'6', 0x07},  {'^', 0x07}, {'7', 0x08}, {'&', 0x08}, {'8', 0x09},  {'*', 0x09},
    {'9', 0x0A}, {'(', 0x0A}, {'0', 0x0B},  {')', 0x0B}, {'-', 0x0C}, {'_', 0x0C}, {'=', 0x0D},  {'+', 0x0D},
    {'[', 0x1A}, {'{', 0x1A}, {']', 0x1B},  {'}', 0x1B}, {';', 0x27}, {':', 0x27}, {'\'', 0x28}, {'"', 0x28},
    {'`', 0x29}, {'~', 0x29}, {'\\', 0x2B}, {'|', 0x2B}, {',', 0x33}, {'<', 0x33}, {'.', 0x34},  {'>', 0x34},
    {'/', 0x35}, {'?', 0x35}, {'q', 0x10},  {'w', 0x11}, {'e', 0x12}, {'r', 0x13}, {'t', 0x14},  {'y', 0x15},
    {'u', 0x16}, {'i', 0x17}, {'o', 0x18},  {'p', 0x19}, {'a', 0x1E}, {'s', 0x1F}, {'d', 0x20},  {'f', 0x21},
    {'g', 0x22}, {'h', 0x23}, {'j', 0x24},  {'k', 0x25}, {'l', 0x26}, {'z', 0x2C}, {'x', 0x2D},  {'c', 0x2E},
    {'v', 0x2F}, {'b', 0x30}, {'n', 0x31},  {'m', 0x32},
};

// The keypad's keys that have a character of their own.
constexpr PrintableKey KeypadKeys[] = {
    {'*', 0x37},
    {'-', 0x4A},
    {'+', 0x4E},
};

static KeyCode printable_code(char character, int modifiers) {
    const bool letter = character >= 'a' && character <= 'z';
    const char lower =
        character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    if (modifiers & ModifierKeypad) {
        for (const PrintableKey& key : KeypadKeys) {
            if (key.character == character && (modifiers & (ModifierCtrl | ModifierAlt)) == 0) {
                return static_cast<KeyCode>(key.scan << 8 | static_cast<std::uint8_t>(character));
            }
        }
        return 0;
    }
    for (const PrintableKey& key : PrintableKeys) {
        if (key.character != lower) continue;
        const int scan = key.scan << 8;
        if (modifiers & ModifierAlt) return letter || lower == character ? static_cast<KeyCode>(scan) : 0;
        if (modifiers & ModifierCtrl) return letter ? static_cast<KeyCode>(scan | (lower - 'a' + 1)) : 0;
        return static_cast<KeyCode>(scan | static_cast<std::uint8_t>(character));
    }
    return 0;
}

KeyCode browser_key_code(const char* name, int modifiers) {
    for (const NamedKey& key : NamedKeys) {
        if (std::strcmp(key.name, name) != 0) continue;
        if (modifiers & ModifierAlt) return key.alt;
        if (modifiers & ModifierCtrl) return key.ctrl;
        if (modifiers & ModifierShift) return key.shift;
        return key.normal;
    }
    if (name[0] != '\0' && name[1] == '\0') return printable_code(name[0], modifiers);
    return 0;
}
