// A page that follows a show, on the scripted device: the show run with
// keys, its place and screen kept once each key has done its work; then the
// same show following those places as PlaceChangedKey shows the same screen
// at each, help box and blank screen among them; one that joins late shows
// the document at once; the event of a place; the audience's settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audience/audience.hpp"
#include "pc/followed_place.hpp"
#include "pc/show_place.hpp"
#include "settings/audience_options.hpp"
#include "test_support.hpp"

namespace {

// The samples' show, as korvex's tests find it in the tree.
const std::string Pattern = std::string(KORVEX_SOURCE_DIR) + "/samples/*";

struct Settled {
    ShowPlace place;
    ScreenFrame frame;
};

// The show run with each key 5 s after the one before, then Esc; what it
// showed once each key had done its work.
std::vector<Settled> run_show(const std::vector<KeyCode>& keys) {
    std::vector<Settled> settled;
    script_reset();
    const auto keep = [&settled] { settled.push_back({show_place(), script.frames.back()}); };
    std::int64_t at_ns = 0;
    for (const KeyCode key : keys) {
        at_ns += 5'000'000'000;
        script.keys.push_back({at_ns, key, keep});
    }
    script.keys.push_back({at_ns + 5'000'000'000, EscKey, keep});
    EXPECT_EQ(run_korvex({"--seed=9", Pattern}).exit_code, 1);
    return settled;
}

// The page following those places from the first, each 5 s after the one
// before; what it showed at each.
std::vector<ScreenFrame> run_page(const std::vector<Settled>& show) {
    std::vector<ScreenFrame> shown;
    script_reset();
    followed_place = show.front().place;
    std::int64_t at_ns = 0;
    for (std::size_t i = 1; i <= show.size(); ++i) {
        at_ns += 5'000'000'000;
        const ShowPlace next = i < show.size() ? show[i].place : ShowPlace{};
        script.keys.push_back({at_ns, i < show.size() ? PlaceChangedKey : EscKey, [&shown, next] {
                                   shown.push_back(script.frames.back());
                                   followed_place = next;
                               }});
    }
    const ShowStart start = {show.front().place.document + 1, false, true};
    EXPECT_EQ(run_korvex({"--seed=9", Pattern}, "", start).exit_code, 1);
    return shown;
}

}  // namespace

TEST(FollowPlace, ThePageShowsTheShowsScreenAtEveryPlace) {
    const std::vector<Settled> show =
        run_show({F6Key, PgDnKey, F10Key, F7Key, F7Key, RightKey, F1Key, SpaceKey, F10Key, F6Key, F9Key,
                  F9Key, DownKey, F5Key, F5Key});
    ASSERT_GE(show.size(), 10u);
    const std::vector<ScreenFrame> page = run_page(show);
    ASSERT_EQ(page.size(), show.size());
    for (std::size_t i = 0; i < show.size(); ++i) {
        SCOPED_TRACE("place " + std::to_string(i) + ", document " + std::to_string(show[i].place.document) +
                     ", top line " + std::to_string(show[i].place.top_line));
        EXPECT_EQ(page[i].cells, show[i].frame.cells);
        EXPECT_EQ(page[i].blink_mode, show[i].frame.blink_mode);
    }
    EXPECT_TRUE(show[4].place.blank_screen);
    EXPECT_TRUE(show[7].place.help_box);
}

// With the show's seed, a page that follows from the start draws the
// show's effects: the same waits, move for move, after the first document
// (which the page shows at once).
TEST(FollowPlace, APageWithTheShowsSeedDrawsItsEffects) {
    const auto waits = [] {
        std::vector<std::uint16_t> lengths;
        for (const ScriptedWait& wait : script.waits)
            if (wait.at_ns >= 5'000'000'000) lengths.push_back(wait.milliseconds);
        return lengths;
    };
    const std::vector<Settled> show = run_show({F6Key, F6Key, F5Key, F7Key, F7Key, F6Key});
    const std::vector<std::uint16_t> show_waits = waits();
    run_page(show);
    EXPECT_EQ(waits(), show_waits);
}

TEST(FollowPlace, APageThatJoinsLateShowsTheDocumentAtOnce) {
    const std::vector<Settled> show = run_show({F6Key, PgDnKey, F6Key});
    const std::vector<Settled> late(show.begin() + 2, show.end());
    const std::vector<ScreenFrame> page = run_page(late);
    ASSERT_EQ(page.size(), late.size());
    EXPECT_EQ(page[0].cells, late[0].frame.cells);
    // No transition's waits before the first place: the picture came whole.
    for (const ScriptedWait& wait : script.waits) EXPECT_GE(wait.at_ns, 5'000'000'000) << wait.milliseconds;
    EXPECT_EQ(page[1].cells, late[1].frame.cells);
}

TEST(FollowPlace, ThePlaceEvent) {
    const ShowPlace place = {.document = 2,
                             .document_count = 3,
                             .top_line = 17,
                             .text_attribute = 0x1E,
                             .blink_enabled = false,
                             .blank_screen = true,
                             .help_box = false,
                             .auto_scroll = true,
                             .scroll_interval = 4,
                             .serial = 41};
    EXPECT_EQ(place_event_data(place),
              "{\"document\":2,\"documents\":3,\"top\":17,\"attribute\":30,\"blink\":false,\"blank\":true,"
              "\"help\":false,\"autoScroll\":true,\"interval\":4,\"serial\":41}");
}

TEST(AudienceOptions, ServeAddressesAndUrls) {
    struct Case {
        const char* text;
        bool read;
        const char* address;
        int port;
    };
    const Case cases[] = {
        {"8080", true, "127.0.0.1", 8080},
        {"0", true, "127.0.0.1", 0},
        {"0.0.0.0:80", true, "0.0.0.0", 80},
        {"192.168.1.5:65535", true, "192.168.1.5", 65535},
        {"[::1]:8080", true, "::1", 8080},
        {"[::]:1", true, "::", 1},
        {"65536", false, "", 0},
        {"", false, "", 0},
        {"80a", false, "", 0},
        {"-1", false, "", 0},
        {"+80", false, "", 0},
        {"localhost:80", false, "", 0},
        {"1.2.3:80", false, "", 0},
        {"::1:80", false, "", 0},
        {"[::1]80", false, "", 0},
        {"[::1", false, "", 0},
        {"1.2.3.4:", false, "", 0},
        {"000080", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AudienceOptions options = DefaultAudienceOptions;
        EXPECT_EQ(read_serve_address(c.text, options), c.read);
        if (!c.read) continue;
        EXPECT_STREQ(options.address, c.address);
        EXPECT_EQ(options.port, c.port);
        EXPECT_TRUE(options.serve);
    }
    for (const char* good : {"http://127.0.0.1:8080/pub?id=show", "https://example.org/events"})
        EXPECT_TRUE(is_http_url(good)) << good;
    for (const char* bad : {"ftp://x/y", "http://", "http:///x", "http://a b", "http://x/\"", "http://x/<",
                            "http://x/\\", "javascript:alert(1)", "//x/y", "http://x/\x7f"})
        EXPECT_FALSE(is_http_url(bad)) << bad;
}
