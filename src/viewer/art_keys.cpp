// The art viewer's key table, one KeyCode a line in KeyCode order, and its
// look-up. As in the show's table only exact codes count; any other code
// gives the no-function notice.
#include <iterator>

#include "pc/key_codes.hpp"
#include "viewer/art_viewer.hpp"

namespace {

struct ArtKey {
    KeyCode code;
    const char* name;  // for test failures and logs
    ArtAction action;
};

// clang-format off
constexpr ArtKey ArtKeys[] = {
    {NoKey,          "none",     ArtAction::nothing},
    {EscKey,         "Esc",      ArtAction::nothing},  // the pass returns it
    // Auto-scroll speed: 8 and * reset it, - and _ slow it, + and = speed it up.
    {StarKey,        "*",        ArtAction::reset_speed},
    {EightKey,       "8",        ArtAction::reset_speed},
    {MinusKey,       "-",        ArtAction::slower},
    {UnderscoreKey,  "_",        ArtAction::slower},
    {PlusKey,        "+",        ArtAction::faster},
    {EqualsKey,      "=",        ArtAction::faster},
    {KeypadStarKey,  "keypad *", ArtAction::reset_speed},
    // Function keys.
    {F1Key,          "F1",       ArtAction::help},
    {F2Key,          "F2",       ArtAction::shell},
    {F3Key,          "F3",       ArtAction::sauce},
    {F5Key,          "F5",       ArtAction::previous_piece},
    {F6Key,          "F6",       ArtAction::nothing},  // the pass returns it
    {F7Key,          "F7",       ArtAction::blank},
    {F9Key,          "F9",       ArtAction::toggle_auto_scroll},
    {F10Key,         "F10",      ArtAction::toggle_blink},
    // Cursor keys, with the keypad's - and + among them by scan code.
    {HomeKey,        "Home",     ArtAction::home},
    {UpKey,          "Up",       ArtAction::row_up},
    {PgUpKey,        "PgUp",     ArtAction::screen_up},
    {KeypadMinusKey, "keypad -", ArtAction::slower},
    {LeftKey,        "Left",     ArtAction::columns_left},
    {RightKey,       "Right",    ArtAction::columns_right},
    {KeypadPlusKey,  "keypad +", ArtAction::faster},
    {EndKey,         "End",      ArtAction::end},
    {DownKey,        "Down",     ArtAction::row_down},
    {PgDnKey,        "PgDn",     ArtAction::screen_down},
};
// clang-format on
static_assert(std::size(ArtKeys) == 27);

}  // namespace

ArtAction art_action(KeyCode code) {
    for (const ArtKey& key : ArtKeys)
        if (key.code == code) return key.action;
    return ArtAction::no_function;
}
