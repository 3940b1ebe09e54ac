// The viewer's key table, one KeyCode a line in KeyCode order, and its
// look-up. Only exact codes count: a listed key with Ctrl or Alt, or a keypad
// digit with Num Lock on, gives another code and so the no-function notice.
#include "viewer/viewer_keys.hpp"
#include "pc/key_codes.hpp"

#include <iterator>

// clang-format off
static constexpr ViewerKey ViewerKeys[] = {
    // 0000h: no keystroke waits (a waiting 0000h is read as FFFFh).
    {NoKey,  "none",      ViewerAction::nothing},
    {EscKey, "Esc",      ViewerAction::nothing},  // the pass returns it
    // Scroll speed: 8 and * reset it, - and _ slow it, + and = speed it up.
    {StarKey, "*",        ViewerAction::reset_speed},
    {EightKey, "8",        ViewerAction::reset_speed},
    {MinusKey, "-",        ViewerAction::slower},
    {UnderscoreKey, "_",        ViewerAction::slower},
    {PlusKey, "+",        ViewerAction::faster},
    {EqualsKey, "=",        ViewerAction::faster},
    {KeypadStarKey, "keypad *", ViewerAction::reset_speed},
    {SpaceKey, "Space",    ViewerAction::reset_colour},
    // Function keys.
    {F1Key, "F1",       ViewerAction::help},
    {F2Key, "F2",       ViewerAction::shell},
    {F5Key, "F5",       ViewerAction::previous_document},
    {F6Key, "F6",       ViewerAction::nothing},  // the pass returns it
    {F7Key, "F7",       ViewerAction::blank},
    {F8Key, "F8",       ViewerAction::print},
    {F9Key, "F9",       ViewerAction::toggle_auto_scroll},
    {F10Key, "F10",      ViewerAction::toggle_blink},
    // Cursor keys, with the keypad's - and + among them by scan code.
    {HomeKey, "Home",     ViewerAction::home},
    {UpKey, "Up",       ViewerAction::line_up},
    {PgUpKey, "PgUp",     ViewerAction::page_up},
    {KeypadMinusKey, "keypad -", ViewerAction::slower},
    {LeftKey, "Left",     ViewerAction::colour_down},
    {RightKey, "Right",    ViewerAction::colour_up},
    {KeypadPlusKey, "keypad +", ViewerAction::faster},
    {EndKey, "End",      ViewerAction::end},
    {DownKey, "Down",     ViewerAction::line_down},
    {PgDnKey, "PgDn",     ViewerAction::page_down},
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
