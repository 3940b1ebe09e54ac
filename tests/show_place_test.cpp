// The show's place as the viewer keeps it: every key that moves the text,
// changes its colour, blink mode or auto-scroll moves the place and raises
// its serial; a key that changes nothing shown leaves the serial; the blank
// screen and the help box are in it while they are up; a whole run gives the
// document and the count.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pc/key_codes.hpp"
#include "pc/show_place.hpp"
#include "viewer_test_support.hpp"

namespace {

struct PlaceCase {
    const char* what;
    std::vector<KeyCode> keys;
    std::function<bool(const ShowPlace&)> holds;
};

const PlaceCase PlaceCases[] = {
    {"PgDn moves the top line a window", {PgDnKey}, [](const ShowPlace& p) { return p.top_line == 5; }},
    {"Down then End", {DownKey, EndKey}, [](const ShowPlace& p) { return p.top_line == 34; }},
    {"Home after End", {EndKey, HomeKey}, [](const ShowPlace& p) { return p.top_line == 0; }},
    {"Right steps the colour", {RightKey}, [](const ShowPlace& p) { return p.text_attribute == 0x1F; }},
    {"F10 gives bright backgrounds", {F10Key}, [](const ShowPlace& p) { return !p.blink_enabled; }},
    {"F9 starts auto-scroll", {F9Key}, [](const ShowPlace& p) { return p.auto_scroll; }},
    {"- slows it", {MinusKey}, [](const ShowPlace& p) { return p.scroll_interval == 12; }},
};

// Keys a second apart, from the first second on, so that each is handled
// (its waits and transitions over) before the next comes; `look` runs as a
// key arrives, and sees the place the keys before it left.
void key_at_second(int second, KeyCode key, std::function<void()> look = {}) {
    script.keys.push_back(ScriptedKey{second * 1'000'000'000LL, key, std::move(look)});
}

// The place as it stands when the last key of `keys` has been handled:
// taken as an Esc that follows them arrives.
ShowPlace place_after(const std::vector<KeyCode>& keys) {
    ShowPlace seen;
    int second = 1;
    for (KeyCode key : keys) key_at_second(second++, key);
    key_at_second(second, EscKey, [&] { seen = show_place(); });
    run_viewer(false);
    return seen;
}

}  // namespace

TEST(ShowPlace, EachKeyThatChangesTheScreenMovesThePlace) {
    for (const PlaceCase& test : PlaceCases) {
        SCOPED_TRACE(test.what);
        ViewerDocument document(5, 40, 10, 0x1E);
        script_reset();
        const ShowPlace place = place_after(test.keys);
        EXPECT_TRUE(test.holds(place));
        EXPECT_GT(place.serial, 1u);  // the first pass's place, then the key's
    }
}

TEST(ShowPlace, AKeyThatChangesNothingLeavesTheSerial) {
    ViewerDocument document(5, 40, 10, 0x1E);
    script_reset();
    std::uint32_t before_key = 0;
    ShowPlace after_key;
    key_at_second(1, PgDnKey);
    key_at_second(2, KeyWithoutPcCode, [&] { before_key = show_place().serial; });
    key_at_second(3, SpaceKey);  // closes the notice; the colour is the document's already
    key_at_second(4, EscKey, [&] { after_key = show_place(); });
    run_viewer(false);
    EXPECT_EQ(after_key.serial, before_key);
    EXPECT_EQ(after_key.top_line, 5);
}

TEST(ShowPlace, TheBlankScreenAndTheHelpBoxWhileTheyAreUp) {
    ViewerDocument document(5, 40, 10, 0x1E);
    script_reset();
    ShowPlace blank, help, after;
    key_at_second(1, F7Key);
    key_at_second(2, F7Key, [&] { blank = show_place(); });
    key_at_second(3, F1Key);
    key_at_second(4, SpaceKey, [&] { help = show_place(); });
    key_at_second(5, EscKey, [&] { after = show_place(); });
    run_viewer(false);
    EXPECT_TRUE(blank.blank_screen);
    EXPECT_FALSE(blank.help_box);
    EXPECT_TRUE(help.help_box);
    EXPECT_FALSE(help.blank_screen);
    EXPECT_FALSE(after.help_box || after.blank_screen);
}

TEST(ShowPlace, AWholeRunGivesTheDocumentAndTheCount) {
    TempDir dir;
    const std::string picture =
        deb_bytes(make_image([](int) { return std::pair<std::uint8_t, std::uint8_t>('.', 7); }));
    for (const char* name : {"A", "B", "C"}) {
        dir.write(std::string(name) + ".DEB", picture);
        dir.write(std::string(name) + ".DET", "3,20,5,10,30,1,0\r\nline\r\n");
    }
    script_reset();
    ShowPlace on_b;
    key_at_second(1, F6Key);
    key_at_second(2, EscKey, [&] { on_b = show_place(); });
    const RunResult result = run_korvex({dir.path + "/*"});
    release_line_table();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(on_b.document, 1);
    EXPECT_EQ(on_b.document_count, 3);
    EXPECT_EQ(on_b.text_attribute, 30);
    EXPECT_FALSE(on_b.blink_enabled);  // the header asks for bright backgrounds
}
