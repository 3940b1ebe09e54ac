// The BIOS KeyCodes the program and its tests name: scan code in the high
// byte, character code in the low byte, as int 16h function 0 gives them on
// a US keyboard. The terminal's key decoder keeps the whole keyboard as a
// table of its own; these are the keys that are asked for by name.
#pragma once

#include <cstdint>

// 16 bits: BIOS scan code in the high byte, character code in the low byte.
using KeyCode = std::uint16_t;

// clang-format off
constexpr KeyCode NoKey          = 0x0000;  // no keystroke waits
constexpr KeyCode WaitingZeroKey = 0xFFFF;  // what peek_key gives for a waiting 0000h
constexpr KeyCode EscKey         = 0x011B;
constexpr KeyCode BackspaceKey   = 0x0E08;
constexpr KeyCode TabKey         = 0x0F09;
constexpr KeyCode EnterKey       = 0x1C0D;
constexpr KeyCode SpaceKey       = 0x3920;
constexpr KeyCode LetterAKey     = 0x1E61;  // a
constexpr KeyCode CapitalAKey    = 0x1E41;  // A (Shift-a)
constexpr KeyCode CtrlAKey       = 0x1E01;
constexpr KeyCode LetterQKey     = 0x1071;  // q
constexpr KeyCode CapitalQKey    = 0x1051;  // Q (Shift-q)
constexpr KeyCode LetterUKey     = 0x1675;  // u
constexpr KeyCode CapitalUKey    = 0x1655;  // U (Shift-u)
constexpr KeyCode LeftBracketKey = 0x1A5B;  // [
constexpr KeyCode RightBracketKey = 0x1B5D; // ]
constexpr KeyCode AltAKey        = 0x1E00;
constexpr KeyCode StarKey        = 0x092A;  // * (Shift-8)
constexpr KeyCode EightKey       = 0x0938;
constexpr KeyCode MinusKey       = 0x0C2D;
constexpr KeyCode UnderscoreKey  = 0x0C5F;  // _ (Shift--)
constexpr KeyCode PlusKey        = 0x0D2B;  // + (Shift-=)
constexpr KeyCode EqualsKey      = 0x0D3D;
constexpr KeyCode KeypadStarKey  = 0x372A;
constexpr KeyCode KeypadMinusKey = 0x4A2D;
constexpr KeyCode KeypadPlusKey  = 0x4E2B;
constexpr KeyCode F1Key          = 0x3B00;
constexpr KeyCode F2Key          = 0x3C00;
constexpr KeyCode F3Key          = 0x3D00;
constexpr KeyCode F4Key          = 0x3E00;
constexpr KeyCode F5Key          = 0x3F00;
constexpr KeyCode F6Key          = 0x4000;
constexpr KeyCode F7Key          = 0x4100;
constexpr KeyCode F8Key          = 0x4200;
constexpr KeyCode F9Key          = 0x4300;
constexpr KeyCode F10Key         = 0x4400;
constexpr KeyCode ShiftF1Key     = 0x5400;
constexpr KeyCode CtrlF1Key      = 0x5E00;
constexpr KeyCode AltF1Key       = 0x6800;
constexpr KeyCode HomeKey        = 0x4700;
constexpr KeyCode UpKey          = 0x4800;
constexpr KeyCode PgUpKey        = 0x4900;
constexpr KeyCode LeftKey        = 0x4B00;
constexpr KeyCode RightKey       = 0x4D00;
constexpr KeyCode EndKey         = 0x4F00;
constexpr KeyCode DownKey        = 0x5000;
constexpr KeyCode PgDnKey        = 0x5100;
constexpr KeyCode InsertKey      = 0x5200;
constexpr KeyCode DeleteKey      = 0x5300;
constexpr KeyCode CtrlPgDnKey    = 0x7600;
constexpr KeyCode ShiftF7Key     = 0x5A00;
// A key with no counterpart on the PC keyboard: outside the viewer's table,
// so the viewer treats it as a key without a function.
constexpr KeyCode KeyWithoutPcCode = 0xFF00;
// Not a keystroke: what a device gives in place of one when the show's
// watched files have changed (and settled), so that a poll wakes for it as
// for a key. The keyboard keeps it out of the buffer (show_files_changed).
constexpr KeyCode FilesChangedKey = 0xFE00;
// Not a keystroke either: what the page's device gives, into the buffer as
// a key, when the show the page follows has moved (followed_place), so that
// every wait for a key ends for it; the viewer goes to that place.
constexpr KeyCode PlaceChangedKey = 0xFD00;
// clang-format on
