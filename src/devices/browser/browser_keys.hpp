// The BIOS KeyCode of a key the page reports by name (the DOM's
// KeyboardEvent.key, or the test API's X11-style names) and modifiers.
#pragma once

#include "pc/key_codes.hpp"

constexpr int ModifierShift = 1, ModifierCtrl = 2, ModifierAlt = 4, ModifierKeypad = 8;

// 0 when the key gives no keystroke through int 16h function 0 (a lone
// modifier, F11, an unknown name): the BIOS drops those.
KeyCode browser_key_code(const char* name, int modifiers);
