// The art's help box of F1: the keys that move a piece of art, in the rows
// and colours of the show's help box (help_box_rows.hpp), laid by show_box.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "viewer/art_viewer.hpp"
#include "viewer/help_box_rows.hpp"

using namespace help_box_rows;

namespace {

constexpr BuiltRow ArtHelpBoxRows[HelpBoxRowCount] = {
    // 0: ╔, 57 × ═, ╗
    top_row(),
    // 1: ║ and the title, "Press ANY KEY to go on", ║
    title_row("KORVEX Art Viewer          "),
    // 2: ╠, 28 × ═, ╤, 28 × ═, ╣
    middle_row(),
    // 3 to 11: left key, what it does │ right key, what it does
    key_row(" PgDn ", "Ahead 1 Screen", " F1  ", "This Help Box"),
    key_row(" PgUp ", "Back 1 Screen", " F2  ", "DOS Shell"),
    key_row(" \x18 \x19  ", "Scroll row-by-row", " F3  ", "SAUCE Record"),      // ↑ ↓
    key_row("  \xC4\x10  ", "Columns to the Right", " F5  ", "Previous File"),  // ─►
    key_row("  \x11\xC4  ", "Columns to the Left", " F6  ", "Next File"),       // ◄─
    key_row(" Home ", "Top of the Art", " F7  ", "HIDE (Blank Screen)"),
    key_row(" End  ", "Bottom of the Art", " F9  ", "AutoScroll ON/OFF"),
    key_row(" +/-  ", "Faster/Slower Scroll", " F10 ", "Hi-Intensity ON/OFF"),
    key_row("   *  ", "Resume Scroll Rate", " ESC ", "Exit Program"),
    // 12: ╚, 28 × ═, ╧, 28 × ═, ╝
    bottom_row(),
    // 13: ┌, 28 × ─, ┬, 28 × ─, ┐
    credits_top_row(),
    // 14: │ credit │ credit │, each credit centred in 28 Cells
    credits_row(),
    // 15: └, 28 × ─, ┴, 28 × ─, ┘
    credits_bottom_row(),
};
static_assert(std::all_of(std::begin(ArtHelpBoxRows), std::end(ArtHelpBoxRows),
                          [](const BuiltRow& built) { return built.count == HelpBoxColumns; }),
              "every help box row is 61 Cells");

}  // namespace

constexpr std::array<std::uint8_t, HelpBoxBytes> ArtHelpBox = join_rows(ArtHelpBoxRows);

void show_art_help_box() { show_box(ArtHelpBox.data()); }
