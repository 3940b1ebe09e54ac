// Every effect of the table on the scripted device: their waits, the screens shown
// between their steps, the picture they end with, and that they stay inside
// the 4000 bytes of the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "devices/scripted/script.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"

namespace {

// Bytes that vary from place to place, so a byte copied from the wrong place shows.
ScreenImage noise(unsigned seed) {
    std::mt19937 generator(seed);
    ScreenImage picture;
    for (std::uint8_t& byte : picture) byte = static_cast<std::uint8_t>(generator());
    return picture;
}

// Noise that differs from `other` in every byte, so a byte from the wrong source shows.
ScreenImage noise_unlike(const ScreenImage& other, unsigned seed) {
    ScreenImage picture = noise(seed);
    for (int i = 0; i < ScreenBytes; ++i)
        if (picture[i] == other[i]) picture[i] ^= 0xFF;
    return picture;
}

// The image lives alone on the heap, so a sanitizer build catches a read past it.
std::unique_ptr<ScreenImage> heap_image(const ScreenImage& picture) {
    return std::make_unique<ScreenImage>(picture);
}

// A fresh scripted device whose screen shows `old`, with guards around it.
void start_on(const ScreenImage& old) {
    reset_pc();
    reset_host();
    script_reset();
    VideoBuffer = screen_memory.cells;
    std::memcpy(screen_memory.cells, old.data(), ScreenBytes);
    fill_guards();
}

ScreenImage screen_now() {
    ScreenImage screen;
    std::memcpy(screen.data(), screen_memory.cells, ScreenBytes);
    return screen;
}

// The screen shown while the effect waited after its `steps`th step.
const std::array<std::uint8_t, ScreenBytes>& shown_after(int steps) {
    return script.frames.at(script.waits.at(steps - 1).frame).cells;
}

struct Pictures {
    const ScreenImage& old;
    const ScreenImage& image;
};

std::uint8_t image_at(const Pictures& p, int column, int row, int byte) {
    return p.image[cell_offset(column, row) + byte];
}
std::uint8_t old_at(const Pictures& p, int column, int row, int byte) {
    return p.old[cell_offset(column, row) + byte];
}
// The image where `shows_image` holds, the old picture elsewhere.
std::uint8_t either(const Pictures& p, bool shows_image, int column, int row, int byte) {
    return shows_image ? image_at(p, column, row, byte) : old_at(p, column, row, byte);
}
int ring_of(int column, int row) {
    return std::min({column - 1, row - 1, ScreenColumns - column, ScreenRows - row});
}

// Compares a whole screen with a rule giving each byte; names the first wrong byte.
testing::AssertionResult screen_follows(const std::array<std::uint8_t, ScreenBytes>& screen,
                                        const Pictures& p, int steps,
                                        std::uint8_t (*rule)(const Pictures&, int steps, int column, int row,
                                                             int byte)) {
    int wrong = 0;
    std::string first;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            for (int byte = 0; byte < 2; ++byte) {
                if (screen[cell_offset(column, row) + byte] == rule(p, steps, column, row, byte)) continue;
                if (wrong++ == 0) {
                    first = "(" + std::to_string(column) + ", " + std::to_string(row) + ") " +
                            (byte == 0 ? "character" : "attribute");
                }
            }
        }
    }
    if (wrong == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " wrong bytes, the first at " << first;
}

}  // namespace

TEST(TransitionEffects, EachWaitsItsStepsAndEndsShowingTheImageFromAnyOldPicture) {
    const auto image = heap_image(noise(1));
    const ScreenImage blank =
        make_image([](int) { return std::pair<std::uint8_t, std::uint8_t>(' ', 0x07); });
    struct OldPicture {
        const char* name;
        ScreenImage picture;
    };
    const OldPicture olds[] = {
        {"noise unlike the image in every byte", noise_unlike(*image, 2)},
        {"a blank screen", blank},
        {"the image itself", *image},
    };
    for (int effect = 0; effect < EffectCount; ++effect) {
        const Effect& pace = Effects[effect];
        for (const OldPicture& old : olds) {
            SCOPED_TRACE(std::string(pace.name) + " over " + old.name);
            start_on(old.picture);
            run_effect(effect, *image);
            ASSERT_EQ(static_cast<int>(script.waits.size()), pace.waits);
            for (const ScriptedWait& wait : script.waits) EXPECT_EQ(wait.milliseconds, pace.wait_ms);
            EXPECT_EQ(screen_now(), *image);
            EXPECT_TRUE(guards_intact());
        }
    }
}

TEST(TransitionEffects, EveryStepChangesTheScreenAndTheLastWaitFollowsTheLastCopy) {
    const auto image = heap_image(noise(3));
    const ScreenImage old = noise_unlike(*image, 4);
    for (int effect = 0; effect < EffectCount; ++effect) {
        const Effect& pace = Effects[effect];
        SCOPED_TRACE(pace.name);
        start_on(old);
        run_effect(effect, *image);
        ASSERT_EQ(static_cast<int>(script.waits.size()), pace.waits);
        // Distinct frames are kept once: a new frame at each wait means no step was empty.
        for (int k = 1; k < pace.waits; ++k) EXPECT_GT(script.waits[k].frame, script.waits[k - 1].frame) << k;
        // Only the clock sweep lays Cells after its last wait.
        const bool complete_at_last_wait = shown_after(pace.waits) == *image;
        EXPECT_EQ(complete_at_last_wait, std::string(pace.name) != "clock_sweep");
    }
}

TEST(TransitionEffects, ShowTheExpectedScreenBetweenSteps) {
    using Rule = std::uint8_t (*)(const Pictures&, int steps, int column, int row, int byte);
    struct Case {
        int effect;
        int steps;  // steps done when the screen is shown
        const char* what;
        Rule rule;
    };
    // Characters arrive from the left, attributes from the right.
    const Rule characters_and_colours = [](const Pictures& p, int steps, int column, int row, int byte) {
        const bool done = byte == 0 ? column <= steps : column >= ScreenColumns + 1 - steps;
        return either(p, done, column, row, byte);
    };
    const Rule interleaved_rows = [](const Pictures& p, int steps, int column, int row, int byte) {
        const bool done = row % 2 == 1 ? column >= ScreenColumns + 1 - steps : column <= steps;
        return either(p, done, column, row, byte);
    };
    const Rule interleaved_columns = [](const Pictures& p, int steps, int column, int row, int byte) {
        const bool done = column % 2 == 1 ? row <= steps : row >= ScreenRows + 1 - steps;
        return either(p, done, column, row, byte);
    };
    // The image grows from the right; the old picture has moved left by `steps` columns.
    const Rule slid_left = [](const Pictures& p, int steps, int column, int row, int byte) {
        if (column >= ScreenColumns + 1 - steps) return image_at(p, column, row, byte);
        return old_at(p, column + steps, row, byte);
    };
    // The image grows from the top; the old picture has moved down by `steps` rows.
    const Rule slid_down = [](const Pictures& p, int steps, int column, int row, int byte) {
        if (row <= steps) return image_at(p, column, row, byte);
        return old_at(p, column, row - steps, byte);
    };
    // Bands before the current one are done; the current one shows the
    // image's lowest `rows` rows at its top.
    const Rule curtains = [](const Pictures& p, int steps, int column, int row, int byte) {
        const int band = (steps - 1) / 25, rows = (steps - 1) % 25 + 1;
        const int column_band = (column - 1) / 20;
        if (column_band < band) return image_at(p, column, row, byte);
        if (column_band > band || row > rows) return old_at(p, column, row, byte);
        return image_at(p, column, ScreenRows - rows + row, byte);
    };
    const Rule stride_50 = [](const Pictures& p, int steps, int column, int row, int byte) {
        const int cell = (row - 1) * ScreenColumns + column - 1;
        return either(p, cell % 50 <= steps - 1, column, row, byte);
    };
    const Rule vertical_blinds = [](const Pictures& p, int steps, int column, int row, int byte) {
        return either(p, (column - 1) % 10 <= steps - 1, column, row, byte);
    };
    const Rule horizontal_blinds = [](const Pictures& p, int steps, int column, int row, int byte) {
        return either(p, (row - 1) % 5 <= steps - 1, column, row, byte);
    };
    const Rule rings = [](const Pictures& p, int steps, int column, int row, int byte) {
        return either(p, ring_of(column, row) <= steps - 1, column, row, byte);
    };
    const Case cases[] = {
        {0, 1, "column 1's characters, column 80's attributes", characters_and_colours},
        {0, 40, "image characters in 1-40 on old attributes, old characters in 41-80",
         characters_and_colours},
        {0, 79, "all but one byte of each row", characters_and_colours},
        {1, 1, "column 80 of the odd rows, column 1 of the even rows", interleaved_rows},
        {1, 37, "odd rows from the right, even rows from the left", interleaved_rows},
        {1, 79, "one Cell a row to go", interleaved_rows},
        {9, 1, "row 1 of the odd columns, row 25 of the even columns", interleaved_columns},
        {9, 12, "row 13 not yet complete", interleaved_columns},
        {9, 13, "row 13 complete", interleaved_columns},
        {9, 24, "one Cell a column to go", interleaved_columns},
        {2, 1, "79 Cells of each row moved, column 80 laid", slid_left},
        {2, 40, "half the old picture pushed out", slid_left},
        {2, 79, "old column 80 left in column 1", slid_left},
        {3, 1, "old picture pushed down a row, row 1 laid", slid_down},
        {3, 12, "old rows 1-13 below the image's rows 1-12", slid_down},
        {3, 24, "old row 1 left in row 25", slid_down},
        {7, 1, "image row 25 in row 1 of columns 1-20", curtains},
        {7, 13, "the first band half down", curtains},
        {7, 25, "columns 1-20 complete, the rest old", curtains},
        {7, 26, "the second band begins", curtains},
        {7, 76, "the last band begins at the right edge", curtains},
        {7, 99, "one row of the last band to go", curtains},
        {4, 1, "cells 0, 50, 100, ...", stride_50},
        {4, 25, "remainders 0 to 24", stride_50},
        {4, 49, "all but remainder 49", stride_50},
        {5, 1, "columns 1, 11, ... 71", vertical_blinds},
        {5, 5, "half of each blind", vertical_blinds},
        {5, 9, "columns 10, 20, ... 80 to go", vertical_blinds},
        {6, 1, "rows 1, 6, 11, 16, 21", horizontal_blinds},
        {6, 4, "rows 5, 10, 15, 20, 25 to go", horizontal_blinds},
        {8, 1, "the outer ring, 206 Cells", rings},
        {8, 6, "rings 0 to 5", rings},
        {8, 12, "all but row 13, columns 13-68", rings},
    };
    const auto image = heap_image(noise(5));
    const ScreenImage old = noise_unlike(*image, 6);
    const Pictures pictures{old, *image};
    for (const Case& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.effect) + " after " + std::to_string(c.steps) +
                     " steps: " + c.what);
        start_on(old);
        run_effect(c.effect, *image);
        EXPECT_TRUE(screen_follows(shown_after(c.steps), pictures, c.steps, c.rule));
    }
}

TEST(TransitionEffects, TheClockSweepLaysTheSweepOrderFourCellsAWait) {
    const auto image = heap_image(noise(9));
    const ScreenImage old = noise_unlike(*image, 10);
    start_on(old);
    clock_sweep(*image);
    ASSERT_EQ(script.waits.size(), 500u);
    for (int wait = 0; wait < 500; ++wait) {
        // At wait w the entries 0 to 4w are laid, both bytes of each; nothing else.
        ScreenImage expected = old;
        for (int entry = 0; entry <= 4 * wait; ++entry) {
            const int offset = SweepOrder[entry];
            expected[offset] = (*image)[offset];
            expected[offset + 1] = (*image)[offset + 1];
        }
        const auto& shown = shown_after(wait + 1);
        ASSERT_TRUE(std::equal(shown.begin(), shown.end(), expected.begin())) << "wait " << wait;
        EXPECT_EQ(script.waits[wait].milliseconds, 1);
    }
    // The last three entries follow the last wait.
    EXPECT_EQ(screen_now(), *image);
    EXPECT_TRUE(guards_intact());
}
