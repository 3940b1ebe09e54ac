// Choosing the transition: how a draw maps to an effect, drawing again
// while it maps to the effect used last, and show_with_transition running
// the effect it chose, or putting the picture down whole.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "devices/scripted/script.hpp"
#include "dos/dos.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"

// Whatever the table's count: the draws in order, each effect a run of them
// one after the other, the runs' lengths differing by one at most.
TEST(ChooseEffect, DrawsMapToNearlyEqualSharesInOrder) {
    EXPECT_EQ(effect_for_draw(0), 0);
    EXPECT_EQ(effect_for_draw(32767), EffectCount - 1);
    int share[EffectCount] = {};
    int previous = 0;
    for (int draw = 0; draw < 32768; ++draw) {
        const int effect = effect_for_draw(draw);
        ASSERT_TRUE(effect == previous || effect == previous + 1) << draw;
        ++share[effect];
        previous = effect;
    }
    for (int effect = 0; effect < EffectCount; ++effect) {
        EXPECT_GE(share[effect], 32768 / EffectCount) << effect;
        EXPECT_LE(share[effect], 32768 / EffectCount + 1) << effect;
    }
}

// Seeds and the effects a run then chooses, one after another from the
// start (previous 0), and the draw that follows them: seeds 0 and 30 draw
// effect 0 first (30 three times in a row), which a run's start draws again.
// These pin the show a seed gives with the eleven effects: a new effect
// changes them, and they are written anew.
TEST(ChooseEffect, SeedsGiveTheirEffectsInOrder) {
    struct Case {
        std::uint16_t seed;
        int effects[8];
        int next_draw;  // what random15 gives after the eight choices: no draw more was taken
    };
    const Case cases[] = {
        {0, {2, 7, 0, 2, 3, 2, 10, 3}, 30612},  {1, {6, 2, 8, 6, 5, 3, 9, 8}, 5705},
        {30, {1, 7, 10, 1, 3, 4, 3, 0}, 29422}, {77, {5, 6, 5, 6, 1, 5, 9, 10}, 1900},
        {1234, {1, 0, 4, 2, 7, 2, 5, 8}, 4056}, {65535, {5, 7, 4, 10, 1, 7, 0, 5}, 32623},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        seed_random(c.seed);
        previous_effect = 0;
        for (int effect : c.effects) {
            EXPECT_EQ(choose_effect(), effect);
            EXPECT_EQ(previous_effect, effect);
        }
        EXPECT_EQ(random15(), c.next_draw);
    }
}

TEST(ChooseEffect, NeverGivesTheSameEffectTwiceInARowAndReachesThemAll) {
    seed_random(1234);
    previous_effect = 0;
    std::set<int> seen;
    int last = 0;
    for (int call = 0; call < 2000; ++call) {
        const int effect = choose_effect();
        ASSERT_NE(effect, last) << "call " << call;
        ASSERT_GE(effect, 0);
        ASSERT_LT(effect, EffectCount);
        seen.insert(effect);
        last = effect;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(EffectCount));
}

TEST(ShowWithTransition, RunsTheChosenEffectAndLeavesTheImageOnScreen) {
    reset_pc();
    reset_host();
    VideoBuffer = screen_memory.cells;
    fill_guards();
    previous_effect = 0;
    seed_random(77);
    for (int show = 0; show < 30; ++show) {
        const ScreenImage image = make_image([show](int n) {
            return std::pair<std::uint8_t, std::uint8_t>(static_cast<std::uint8_t>(n * 7 + show),
                                                         static_cast<std::uint8_t>(n / 3 + show * 5));
        });
        const std::int16_t before = previous_effect;
        script_reset();
        show_with_transition(image);
        SCOPED_TRACE("show " + std::to_string(show) + ", effect " + std::to_string(previous_effect));
        EXPECT_NE(previous_effect, before);
        EXPECT_EQ(static_cast<int>(script.waits.size()), Effects[previous_effect].waits);
        EXPECT_EQ(std::memcmp(screen_memory.cells, image.data(), ScreenBytes), 0);
        EXPECT_TRUE(guards_intact());
    }
}

// With no motion the picture goes down whole and at once, and the effects
// are drawn as they would be, so a show chooses the same ones either way.
TEST(ShowWithTransition, AtOnceLeavesTheImageWithoutWaitsAndDrawsTheSameEffects) {
    reset_pc();
    reset_host();
    VideoBuffer = screen_memory.cells;
    fill_guards();
    std::vector<int> chosen[2];
    for (const bool at_once : {false, true}) {
        transitions_at_once = at_once;
        previous_effect = 0;
        seed_random(1234);
        for (int show = 0; show < 12; ++show) {
            const ScreenImage image = make_image([show](int n) {
                return std::pair<std::uint8_t, std::uint8_t>(static_cast<std::uint8_t>(n + show),
                                                             static_cast<std::uint8_t>(n * 3 + show));
            });
            script_reset();
            show_with_transition(image);
            chosen[at_once].push_back(previous_effect);
            EXPECT_EQ(std::memcmp(screen_memory.cells, image.data(), ScreenBytes), 0);
            if (at_once) {
                EXPECT_TRUE(script.waits.empty()) << "show " << show;
            }
        }
    }
    transitions_at_once = false;
    EXPECT_EQ(chosen[true], chosen[false]);
    EXPECT_TRUE(guards_intact());
}
