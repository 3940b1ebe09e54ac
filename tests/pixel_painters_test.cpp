// The pixel painters against the pictures --png draws: the bytes of every
// frame of every effect, a page scroll and the blink, decoded by the test's
// own image-drawing terminal (kitty's graphics, sixel), pixel for pixel
// against render_screen_picture scaled and placed; the tiles a small change
// sends; leaving takes every image away; the font table against the
// export's atlas; --pixels=auto's choice from the answers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "devices/scripted/script.hpp"
#include "devices/terminal/painter.hpp"
#include "devices/terminal/pixel_screen.hpp"
#include "devices/terminal/terminal_query.hpp"
#include "export/export.hpp"
#include "export/picture.hpp"
#include "pc/cell_look.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "pc/screen.hpp"
#include "pixel_terminal.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"
#include "vga/vga_font.hpp"

namespace {

TEST(VgaFont, IsTheExportsAtlasPixelForPixelAtBothWidths) {
    ASSERT_TRUE(build_glyph_atlas());
    for (const int width : {8, 9}) {
        for (int glyph = 0; glyph < 256; ++glyph) {
            for (int row = 0; row < VgaFontHeight; ++row) {
                for (int x = 0; x < width; ++x) {
                    const bool atlas = (glyph_atlas.rows[glyph_width_index(width)][glyph][row] >> x) & 1U;
                    ASSERT_EQ(vga_font_pixel(static_cast<std::uint8_t>(glyph), row, x), atlas)
                        << "glyph " << glyph << " row " << row << " x " << x << " width " << width;
                }
            }
        }
    }
}

// Bands of shades and blanks in one colour, as drawn pictures have.
ScreenFrame banded_frame(unsigned seed) {
    std::mt19937 random(seed);
    ScreenFrame frame = blank_frame();
    for (int cell = 0; cell < ScreenCells;) {
        const int run = 1 + static_cast<int>(random() % 30);
        const auto glyph = static_cast<std::uint8_t>(random() % 4 == 0 ? ' ' : 0xB0 + random() % 40);
        const auto attribute = static_cast<std::uint8_t>(random() % 0x80);
        for (int k = 0; k < run && cell < ScreenCells; ++k, ++cell) {
            frame.cells[cell * 2] = glyph;
            frame.cells[cell * 2 + 1] = attribute;
        }
    }
    return frame;
}

// The --png picture of a frame as it looks (its blink phase, its blink mode).
ScreenPicture png_picture(const ScreenFrame& frame, int font_width) {
    std::uint8_t cells[PictureCellBytes];
    for (int cell = 0; cell < ScreenCells; ++cell) {
        const CellLook look = frame_cell_look(frame, cell);
        cells[cell * 2] = look.glyph;
        cells[cell * 2 + 1] = static_cast<std::uint8_t>(look.foreground | look.background << 4);
    }
    static ScreenPicture picture;
    EXPECT_TRUE(build_glyph_atlas());
    render_screen_picture(glyph_atlas, cells, 0, font_width, picture);
    return picture;
}

// A terminal the painters draw on: its cells in pixels, and the font width.
struct Layout {
    const char* name;
    const Painter* painter;
    int columns, rows, cell_width, cell_height, font_width;
    int scale;          // the scale it must give
    int compare_every;  // frames compared: every one, or every n-th and the last
};
const Layout Layouts[] = {
    {"kitty 80x25 of 8x16", &KittyPainter, 80, 25, 8, 16, 8, 1, 1},
    {"kitty 150x45 of 11x23, width 9", &KittyPainter, 150, 45, 11, 23, 9, 2, 16},
    {"sixel 80x26 of 8x16", &SixelPainter, 80, 26, 8, 16, 8, 1, 1},
    {"sixel 150x46 of 11x23, width 9", &SixelPainter, 150, 46, 11, 23, 9, 2, 16},
};

// A terminal of `columns` by `rows` cells on `width` by `height` pixels.
PaintTarget pixel_target(int columns, int rows, int width, int height, int font_width) {
    return {ColourMode::truecolor, Repeat::none, nullptr, columns, rows, -1, width, height, font_width, 0, 0};
}

PaintTarget target_of(const Layout& layout) {
    return pixel_target(layout.columns, layout.rows, layout.columns * layout.cell_width,
                        layout.rows * layout.cell_height, layout.font_width);
}

// Where the picture lies on the layout's terminal.
PixelLayout place_of(const Layout& layout) {
    if (layout.painter != &SixelPainter) return pixel_layout(target_of(layout));
    // Sixel's picture lies above the last row.
    return pixel_layout(pixel_target(layout.columns, layout.rows - 1, layout.columns * layout.cell_width,
                                     (layout.rows - 1) * layout.cell_height, layout.font_width));
}

// The first pixel where the terminal differs from the frame's --png picture
// scaled and centred, or "".
std::string difference(const PixelTerminal& terminal, const ScreenFrame& frame, const Layout& layout) {
    const PixelLayout place = place_of(layout);
    if (place.scale != layout.scale) return "scale " + std::to_string(place.scale);
    const ScreenPicture picture = png_picture(frame, layout.font_width);
    const std::vector<int> screen = pixel_terminal_screen(terminal);
    const int width = layout.columns * layout.cell_width;
    for (int y = 0; y < PictureHeight * place.scale; ++y) {
        const int* row = &screen[static_cast<std::size_t>((place.top + y) * width + place.left)];
        const std::uint8_t* expected = picture.pixels[y / place.scale];
        for (int x = 0; x < picture.width * place.scale; ++x) {
            if (row[x] != expected[x / place.scale])
                return "picture pixel " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                       std::to_string(row[x]) + " for " + std::to_string(expected[x / place.scale]);
        }
    }
    return "";
}

// Nothing drawn outside the picture.
bool nothing_outside(const PixelTerminal& terminal, const Layout& layout) {
    const PixelLayout place = place_of(layout);
    const std::vector<int> screen = pixel_terminal_screen(terminal);
    const int width = layout.columns * layout.cell_width;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const int x = static_cast<int>(i) % width - place.left, y = static_cast<int>(i) / width - place.top;
        const bool inside = x >= 0 && y >= 0 && x < ScreenColumns * place.glyph_width * place.scale &&
                            y < PictureHeight * place.scale;
        if (!inside && screen[i] != -1) return false;
    }
    return true;
}

PixelTerminal terminal_of(const Layout& layout) {
    return pixel_terminal(layout.columns, layout.rows, layout.cell_width, layout.cell_height);
}

// Paints `next` over `last` (nullptr: afresh) and feeds the bytes to the terminal.
std::string paint(PixelTerminal& terminal, const Layout& layout, const ScreenFrame* last,
                  const ScreenFrame& next) {
    std::string out;
    TerminalPen pen = UnknownPen;
    layout.painter->paint(last, next, target_of(layout), pen, out);
    pixel_terminal_feed(terminal, out);
    return out;
}

// Every effect from one picture to another on the scripted device: its frames.
std::vector<ScreenFrame> effect_frames(int effect, const ScreenFrame& old_picture,
                                       const ScreenFrame& picture) {
    reset_pc();
    script_reset();
    VideoBuffer = screen_memory.cells;
    std::memcpy(screen_memory.cells, old_picture.cells.data(), ScreenBytes);
    ScreenImage image;
    std::memcpy(image.data(), picture.cells.data(), ScreenBytes);
    run_effect(effect, image);
    device_show();
    return script.frames;
}

class EveryFrameInPixels : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EveryFrameInPixels, IsThePngPicture) {
    const int effect = std::get<0>(GetParam());
    const Layout& layout = Layouts[std::get<1>(GetParam())];
    const ScreenFrame old_picture = random_frame(3), picture = banded_frame(4);
    const std::vector<ScreenFrame> frames = effect_frames(effect, old_picture, picture);
    ASSERT_GT(frames.size(), 1U);
    PixelTerminal terminal = terminal_of(layout);
    paint(terminal, layout, nullptr, old_picture);
    ASSERT_EQ(difference(terminal, old_picture, layout), "");
    const ScreenFrame* last = &old_picture;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        paint(terminal, layout, last, frames[f]);
        last = &frames[f];
        ASSERT_EQ(terminal.faults, std::vector<std::string>{}) << "frame " << f;
        if (f % layout.compare_every == 0 || f + 1 == frames.size()) {
            ASSERT_EQ(difference(terminal, frames[f], layout), "")
                << "frame " << f << " of " << frames.size();
        }
    }
    EXPECT_TRUE(nothing_outside(terminal, layout));
    // Leaving takes every image away.
    pixel_terminal_feed(terminal, layout.painter->leave);
    for (const int pixel : pixel_terminal_screen(terminal)) ASSERT_EQ(pixel, -1);
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, EveryFrameInPixels,
                         ::testing::Combine(::testing::Range(0, EffectCount), ::testing::Range(0, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& test) {
                             return "effect_" + std::to_string(std::get<0>(test.param)) + "_" +
                                    std::to_string(std::get<1>(test.param));
                         });

// How many images a paint sent.
int images_in(const std::string& out) {
    int count = 0;
    for (std::size_t at = out.find("\x1b_Ga=T"); at != std::string::npos; at = out.find("\x1b_Ga=T", at + 1))
        ++count;
    for (std::size_t at = out.find("\x1bP0;1;0q"); at != std::string::npos;
         at = out.find("\x1bP0;1;0q", at + 1))
        ++count;
    return count;
}

// The changes a show makes between frames: only their tiles go out, never
// the whole screen; the picture is right after each.
TEST(PixelPainters, SendOnlyTheTilesThatChanged) {
    struct Change {
        const char* name;
        void (*make)(ScreenFrame& frame);
        int kitty_images;      // tiles
        int sixel_most_bytes;  // its one image's bytes at most
    };
    const Change changes[] = {
        {"one cell", [](ScreenFrame& f) { f.cells[(12 * 80 + 40) * 2] = 'X'; }, 1, 2500},
        {"the blink's phase (two blinking cells in one tile)",
         [](ScreenFrame& f) { f.blink_hidden = !f.blink_hidden; }, 1, 2500},
        {"a text window scrolled a line (rows 5-14, columns 16-63)",
         [](ScreenFrame& f) {
             for (int row = 5; row < 15; ++row)
                 for (int column = 16; column < 64; ++column)
                     f.cells[(row * 80 + column) * 2] = static_cast<std::uint8_t>('a' + (row + column) % 26);
         },
         60, 60000},
    };
    for (const Layout& layout : {Layouts[0], Layouts[2]}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(layout.name) + ": " + change.name);
            ScreenFrame before = banded_frame(9);
            for (const int cell : {3 * 80 + 1, 3 * 80 + 2}) {
                before.cells[cell * 2] = 'B';  // the blinking cells are there before
                before.cells[cell * 2 + 1] = 0x9E;
            }
            ScreenFrame after = before;
            change.make(after);
            PixelTerminal terminal = terminal_of(layout);
            const std::string whole = paint(terminal, layout, nullptr, before);
            const std::string out = paint(terminal, layout, &before, after);
            EXPECT_EQ(difference(terminal, after, layout), "");
            EXPECT_EQ(terminal.faults, std::vector<std::string>{});
            if (layout.painter == &KittyPainter) {
                EXPECT_EQ(images_in(out), change.kitty_images);
            } else {
                EXPECT_EQ(images_in(out), 1);
                EXPECT_LE(out.size(), static_cast<std::size_t>(change.sixel_most_bytes))
                    << "of " << whole.size();
            }
            EXPECT_LT(out.size(), whole.size());
            // The same frame again sends nothing.
            EXPECT_EQ(paint(terminal, layout, &after, after), "");
        }
    }
}

// Sixel's images are few: after a dozen the screen is cleared and sent whole,
// so a terminal that keeps 16 (xterm) never drops one that shows.
TEST(PixelPainters, SixelClearsAndSendsTheWholeScreenBeforeTheTerminalDropsAnImage) {
    const Layout& layout = Layouts[2];
    PixelTerminal terminal = terminal_of(layout);
    ScreenFrame frame = banded_frame(2);
    paint(terminal, layout, nullptr, frame);
    int images_since_clear = 1;
    for (int step = 0; step < 40; ++step) {
        ScreenFrame next = frame;
        next.cells[(step % 25 * 80 + step) * 2] = static_cast<std::uint8_t>('A' + step);
        const std::string out = paint(terminal, layout, &frame, next);
        images_since_clear = out.find("\x1b[2J") != std::string::npos ? 1 : images_since_clear + 1;
        EXPECT_LE(images_since_clear, 16) << "step " << step;
        EXPECT_EQ(difference(terminal, next, layout), "") << "step " << step;
        frame = next;
    }
}

TEST(PixelPainters, TheScaleIsTheLargestWholeNumberThatFitsAndThePictureIsCentred) {
    struct Case {
        int columns, rows, pixel_width, pixel_height, font_width, largest_width;
        int scale, left, top;
    };
    const Case cases[] = {
        {80, 25, 640, 400, 8, 0, 1, 0, 0},            // exactly the picture
        {80, 25, 639, 400, 8, 0, 0, 0, 0},            // a pixel short: no pixels
        {80, 25, 640, 400, 9, 0, 0, 0, 0},            // 720 wide does not fit 640
        {200, 60, 2000, 1200, 8, 0, 3, 40, 0},        // 1920 x 1200 in 2000 x 1200
        {201, 61, 2015, 1225, 9, 0, 2, 285, 210},     // a part cell of padding: 2010 x 1220 whole cells
        {200, 60, 2000, 1200, 8, 1000, 1, 680, 400},  // the terminal's largest image holds it to 1
        {0, 0, 0, 0, 8, 0, 0, 0, 0},                  // no size known
    };
    for (const Case& c : cases) {
        const PixelLayout layout = pixel_layout(
            pixel_target(c.columns, c.rows, c.pixel_width, c.pixel_height, c.font_width), c.largest_width, 0);
        EXPECT_EQ(layout.scale, c.scale) << c.pixel_width << " x " << c.pixel_height;
        if (c.scale == 0) continue;
        EXPECT_EQ(layout.left, c.left) << c.pixel_width << " x " << c.pixel_height;
        EXPECT_EQ(layout.top, c.top) << c.pixel_width << " x " << c.pixel_height;
    }
}

TEST(PixelDecision, AutoTakesPixelsOnlyWhereTheAnswerIsClear) {
    struct Case {
        const char* terminal;
        PixelMode requested;
        PixelAnswers answers;
        bool pixel_size_known;
        PixelMode chosen;
    };
    const PixelAnswers none{};
    const PixelAnswers kitty{true, false, 640, 400, 8, 16, 0, 0};
    const PixelAnswers vt340{false, true, 0, 0, 0, 0, 640, 416};
    const PixelAnswers sixel_without_geometry{false, true, 0, 0, 0, 0, 0, 0};
    const PixelAnswers geometry_without_sixel{false, false, 0, 0, 0, 0, 640, 416};
    const Case cases[] = {
        {"kitty", PixelMode::automatic, kitty, true, PixelMode::kitty},
        {"xterm -ti vt340", PixelMode::automatic, vt340, true, PixelMode::sixel},
        {"a terminal that answers nothing", PixelMode::automatic, none, true, PixelMode::off},
        {"kitty with no pixel size", PixelMode::automatic, kitty, false, PixelMode::off},
        {"DA1's 4 alone", PixelMode::automatic, sixel_without_geometry, true, PixelMode::off},
        {"a geometry without DA1's 4", PixelMode::automatic, geometry_without_sixel, true, PixelMode::off},
        {"--pixels=sixel in kitty", PixelMode::sixel, kitty, true, PixelMode::sixel},
        {"--pixels=off in kitty", PixelMode::off, kitty, true, PixelMode::off},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decide_pixels(c.requested, c.answers, c.pixel_size_known), c.chosen) << c.terminal;

    EXPECT_TRUE(draws_no_images("tmux-256color", nullptr));
    EXPECT_TRUE(draws_no_images("screen.xterm-256color", nullptr));
    EXPECT_TRUE(draws_no_images("xterm-kitty", "/tmp/tmux-0/default,123,0"));
    EXPECT_TRUE(draws_no_images("linux", nullptr));
    EXPECT_TRUE(draws_no_images("dumb", nullptr));
    EXPECT_FALSE(draws_no_images("xterm-kitty", nullptr));
    EXPECT_FALSE(draws_no_images("xterm-256color", ""));
}

}  // namespace
