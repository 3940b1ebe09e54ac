// Choosing the transition: how a draw maps to an effect, drawing again
// while it maps to the effect used last, and show_with_transition running
// the effect it chose.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "devices/scripted/script.hpp"
#include "dos/dos.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"

TEST(ChooseEffect, DrawsMapToElevenNearlyEqualShares) {
    struct Case {
        int draw, effect;
    };
    const Case cases[] = {
        {0, 0}, {2978, 0}, {2979, 1}, {5957, 1}, {5958, 2}, {29789, 9}, {29790, 10}, {32767, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(effect_for_draw(c.draw), c.effect) << c.draw;
    int share[EffectCount] = {};
    for (int draw = 0; draw < 32768; ++draw) ++share[effect_for_draw(draw)];
    for (int effect = 0; effect < 10; ++effect) EXPECT_EQ(share[effect], 2979) << effect;
    EXPECT_EQ(share[10], 2978);
}

// For every seed: the effect chosen is the first draw that maps to another
// effect than the previous one, and no draw more is taken than that.
TEST(ChooseEffect, DrawsAgainWhileTheDrawMapsToThePreviousEffect) {
    int most_redraws = 0, first_draws_of_zero = 0;
    for (int seed = 0; seed < 65536; ++seed) {
        seed_random(static_cast<std::uint16_t>(seed));
        const int first = effect_for_draw(random15());
        // Half the seeds start as a run does (previous 0), half with the first draw's effect.
        const std::int16_t previous = seed % 2 == 0 ? 0 : static_cast<std::int16_t>(first);
        seed_random(static_cast<std::uint16_t>(seed));
        int expected, redraws = -1;
        do {
            expected = effect_for_draw(random15());
            ++redraws;
        } while (expected == previous);
        const int next_draw = random15();
        if (previous == 0 && first == 0) ++first_draws_of_zero;
        most_redraws = std::max(most_redraws, redraws);

        seed_random(static_cast<std::uint16_t>(seed));
        previous_effect = previous;
        const int chosen = choose_effect();
        ASSERT_EQ(chosen, expected) << "seed " << seed;
        ASSERT_EQ(previous_effect, chosen) << "seed " << seed;
        ASSERT_EQ(random15(), next_draw) << "seed " << seed << ": draws taken";
    }
    // The seeds cover a first draw of 0 at the start of a run and runs of repeated draws.
    EXPECT_GT(first_draws_of_zero, 0);
    EXPECT_GE(most_redraws, 3);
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
    // Waits each effect makes, by number.
    constexpr int Waits[EffectCount] = {80, 80, 80, 25, 50, 10, 5, 100, 13, 25, 500};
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
        EXPECT_EQ(static_cast<int>(script.waits.size()), Waits[previous_effect]);
        EXPECT_EQ(std::memcmp(screen_memory.cells, image.data(), ScreenBytes), 0);
        EXPECT_TRUE(guards_intact());
    }
}
