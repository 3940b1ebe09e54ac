// The viewer's key table, one KeyCode a line in KeyCode order, and its
// look-up. Only exact codes count: a listed key with Ctrl or Alt, or a keypad
// digit with Num Lock on, gives another code and so the no-function notice.
#include "viewer/viewer_keys.hpp"

#include <iterator>

// clang-format off
static constexpr ViewerKey ViewerKeys[] = {
    // 0000h: no keystroke waits (a waiting 0000h is read as FFFFh).
    {0x0000, "none",     ViewerAction::nothing},
    {0x011B, "Esc",      ViewerAction::nothing},  // the pass returns it
    // Scroll speed: 8 and * reset it, - and _ slow it, + and = speed it up.
    {0x092A, "*",        ViewerAction::reset_speed},
    {0x0938, "8",        ViewerAction::reset_speed},
    {0x0C2D, "-",        ViewerAction::slower},
    {0x0C5F, "_",        ViewerAction::slower},
    {0x0D2B, "+",        ViewerAction::faster},
    {0x0D3D, "=",        ViewerAction::faster},
    {0x372A, "keypad *", ViewerAction::reset_speed},
    {0x3920, "Space",    ViewerAction::reset_colour},
    // Function keys.
    {0x3B00, "F1",       ViewerAction::help},
    {0x3C00, "F2",       ViewerAction::shell},
    {0x3F00, "F5",       ViewerAction::previous_document},
    {0x4000, "F6",       ViewerAction::nothing},  // the pass returns it
    {0x4100, "F7",       ViewerAction::blank},
    {0x4200, "F8",       ViewerAction::print},
    {0x4300, "F9",       ViewerAction::toggle_auto_scroll},
    {0x4400, "F10",      ViewerAction::toggle_blink},
    // Cursor keys, with the keypad's - and + among them by scan code.
    {0x4700, "Home",     ViewerAction::home},
    {0x4800, "Up",       ViewerAction::line_up},
    {0x4900, "PgUp",     ViewerAction::page_up},
    {0x4A2D, "keypad -", ViewerAction::slower},
    {0x4B00, "Left",     ViewerAction::colour_down},
    {0x4D00, "Right",    ViewerAction::colour_up},
    {0x4E2B, "keypad +", ViewerAction::faster},
    {0x4F00, "End",      ViewerAction::end},
    {0x5000, "Down",     ViewerAction::line_down},
    {0x5100, "PgDn",     ViewerAction::page_down},
};
// clang-format on
static_assert(std::size(ViewerKeys) == 28);

const ViewerKey* find_viewer_key(KeyCode code) {
    for (const ViewerKey& key : ViewerKeys) {
        if (key.code == code) return &key;
    }
    return nullptr;
}

ViewerAction viewer_action(KeyCode code) {
    const ViewerKey* key = find_viewer_key(code);
    return key == nullptr ? ViewerAction::no_function : key->action;
}
