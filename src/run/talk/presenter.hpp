// The presenter's screen: what the speaker sees of a shared show, drawn
// from the show's frames, place and papers into the screen memory (80 x 25,
// as every screen of the program).
#pragma once

#include <string>

#include "pc/frame.hpp"
#include "pc/key_codes.hpp"
#include "share/share.hpp"

struct PresenterState {
    std::string name;  // the show's
    int minutes = 0;   // --time, or 0
    ShareView view;    // the show's place and papers as last told
    bool has_view = false;
    ScreenFrame frame{};  // the show's screen as last shown
    bool has_frame = false;
    int notes_top = 0;           // the first line of the notes shown
    bool address_shown = false;  // u: the audience's page as a QR code in place of the papers
};

// Draws the whole screen from the state and the clock now.
void draw_presenter_screen(PresenterState& state);
// The presenter's own keys ([ and ] scroll the notes; u, with an audience's
// page, shows its address or the papers again): true when it was one.
bool presenter_key(PresenterState& state, KeyCode key);
