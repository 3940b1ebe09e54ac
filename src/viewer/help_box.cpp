// The help box of F1: the HelpBox picture of the command keys, 16 rows of 61
// Cells built from runs of text in one attribute each, and show_help_box,
// which lays it with its drop shadow over the screen until a key is pressed.
#include <algorithm>
#include <array>
#include <cstdint>

#include "pc/console.hpp"
#include "pc/keyboard.hpp"
#include "pc/show_place.hpp"
#include "viewer/help_box_rows.hpp"
#include "viewer/viewer.hpp"

using namespace help_box_rows;

namespace {

constexpr BuiltRow HelpBoxRows[HelpBoxRowCount] = {
    // 0: ╔, 57 × ═, ╗
    top_row(),
    // 1: ║ and the title, "Press ANY KEY to go on", ║
    title_row("KORVEX AutoScroll Displayer"),
    // 2: ╠, 28 × ═, ╤, 28 × ═, ╣
    middle_row(),
    // 3 to 11: left key, what it does │ right key, what it does
    key_row(" PgDn ", "Ahead 1 Page", " F1  ", "This Help Box"),
    key_row(" PgUp ", "Back 1 Page", " F2  ", "DOS Shell"),
    key_row(" \x18 \x19  ", "Scroll line-by-line", " F5  ", "Previous File", Text),  // ↑ ↓, column 0 white
    key_row("  \xC4\x10  ", "Text Color Increment", " F6  ", "Next File"),           // ─►
    key_row("  \x11\xC4  ", "Text Color Decrement", " F7  ", "HIDE (Blank Screen)"),  // ◄─
    key_row(" Spc  ", "Resume Initial Color", " F8  ", "PRINT Text"),
    key_row("   +  ", "Faster AutoScroll", " F9  ", "AutoScroll ON/OFF"),
    key_row("   -  ", "Slower AutoScroll", " F10 ", "Hi-Intensity ON/OFF"),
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
// The iterator forms: emscripten's libc++ has no std::ranges algorithms.
static_assert(std::all_of(std::begin(HelpBoxRows), std::end(HelpBoxRows),
                          [](const BuiltRow& built) { return built.count == HelpBoxColumns; }),
              "every help box row is 61 Cells");

}  // namespace

constexpr std::array<std::uint8_t, HelpBoxBytes> HelpBox = join_rows(HelpBoxRows);

// The box's top-left corner on the screen.
constexpr int BoxLeft = 11;
constexpr int BoxTop = 5;
// The rectangle that the box and its shadow can touch, one column and one
// row more than they need.
constexpr int SavedColumns = 64;
constexpr int SavedRows = 18;
constexpr std::uint8_t ShadowAttribute = 0x08;  // dark grey on black

// Darkens one Cell of the picture below the box, keeping its character.
static void shade(int column, int row) {
    VideoBuffer[(row - 1) * ScreenColumns * 2 + (column - 1) * 2 + 1] = ShadowAttribute;
}

void show_help_box() { show_box(HelpBox.data()); }

void show_box(const std::uint8_t* box) {
    std::uint8_t save_area[SavedColumns * SavedRows * 2];
    save_region(BoxLeft, BoxTop, BoxLeft + SavedColumns - 1, BoxTop + SavedRows - 1, save_area);
    restore_region(BoxLeft, BoxTop, BoxLeft + HelpBoxColumns - 1, BoxTop + HelpBoxRowCount - 1, box);

    // The shadow is the box moved 2 columns right and 1 row down, less what
    // the box covers: the row below it, then the two columns to its right.
    for (int column = BoxLeft + 2; column <= BoxLeft + HelpBoxColumns + 1; ++column) {
        shade(column, BoxTop + HelpBoxRowCount);
    }
    for (int row = BoxTop + 1; row <= BoxTop + HelpBoxRowCount - 1; ++row) {
        shade(BoxLeft + HelpBoxColumns, row);
        shade(BoxLeft + HelpBoxColumns + 1, row);
    }

    // Any key closes the box; it does nothing else.
    ShowPlace place = show_place();
    place.help_box = true;
    set_show_place(place);
    // On a page that follows a show, the show's next place closes it too,
    // and is kept for the viewer to go to.
    if (read_key() == PlaceChangedKey) keyboard_buffer_put(PlaceChangedKey);
    place = show_place();
    place.help_box = false;
    set_show_place(place);
    restore_region(BoxLeft, BoxTop, BoxLeft + SavedColumns - 1, BoxTop + SavedRows - 1, save_area);
}
