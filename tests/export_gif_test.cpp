// The animated GIF writer, read back by giflib and composed frame by frame as
// a player composes it: frame times on the 10 ms grid, equal frames merged,
// long holds split, only changed rectangles stored, every frame a screen of
// the show; and its failures.
#include <gd.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "devices/scripted/script.hpp"
#include "dos/dos.hpp"
#include "export/export.hpp"
#include "files/files.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "pc/screen.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"
#include "vga/vga_palette.hpp"

namespace {

using Cells = std::array<std::uint8_t, PictureCellBytes>;
constexpr std::int64_t Ms = 1'000'000;

Cells filled(std::uint8_t character, std::uint8_t attribute) {
    Cells cells{};
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = character;
        cells[i + 1] = attribute;
    }
    return cells;
}

void set_cell(Cells& cells, int column, int row, std::uint8_t character, std::uint8_t attribute) {
    const auto offset = static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
    cells[offset] = character;
    cells[offset + 1] = attribute;
}

// One image of the GIF as stored, and the whole picture a player shows
// while it stands.
struct GifFrame {
    int delay_cs;
    int disposal;
    int left, top, width, height;
    std::vector<std::uint8_t> canvas;  // width x height of the GIF, colour indices
};

struct Gif {
    bool valid;  // giflib read it whole, up to its trailer
    int width, height;
    int global_colours;
    int loops;  // -1: no loop extension
    std::vector<Rgb> colours;
    std::vector<GifFrame> frames;
};

// The loop count of a NETSCAPE2.0 extension among the blocks, or -1.
int loop_count(const SavedImage& image) {
    for (int k = 0; k + 1 < image.ExtensionBlockCount; ++k) {
        const ExtensionBlock& block = image.ExtensionBlocks[k];
        const ExtensionBlock& data = image.ExtensionBlocks[k + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
            data.ByteCount == 3 && data.Bytes[0] == 1)
            return data.Bytes[1] | data.Bytes[2] << 8;
    }
    return -1;
}

// The GIF read by giflib and its frames composed as a player composes them:
// each frame's disposal carried out before the next is drawn over it
// (nothing, the rectangle to the background colour, or the picture as it was
// before the frame), transparent pixels showing what lies beneath.
Gif read_gif(const std::string& path) {
    Gif gif{false, 0, 0, 0, -1, {}, {}};
    int error = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &error);
    if (file == nullptr) return gif;
    if (DGifSlurp(file) != GIF_OK) {
        DGifCloseFile(file, &error);
        return gif;
    }
    gif.width = file->SWidth;
    gif.height = file->SHeight;
    if (file->SColorMap != nullptr) {
        gif.global_colours = file->SColorMap->ColorCount;
        for (int c = 0; c < file->SColorMap->ColorCount; ++c) {
            const GifColorType& colour = file->SColorMap->Colors[c];
            gif.colours.push_back({colour.Red, colour.Green, colour.Blue});
        }
    }
    const auto at = [&gif](int x, int y) { return static_cast<std::size_t>(y * gif.width + x); };
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif.width * gif.height),
                                     static_cast<std::uint8_t>(file->SBackGroundColor));
    std::vector<std::uint8_t> before_frame;
    bool valid = true;
    for (int i = 0; i < file->ImageCount; ++i) {
        const SavedImage& image = file->SavedImages[i];
        if (i == 0) gif.loops = loop_count(image);
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(file, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        if (d.Left < 0 || d.Top < 0 || d.Left + d.Width > gif.width || d.Top + d.Height > gif.height) {
            valid = false;
            break;
        }
        GifFrame frame{control.DelayTime, control.DisposalMode, d.Left, d.Top, d.Width, d.Height, {}};
        before_frame = canvas;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const GifByteType index = image.RasterBits[y * d.Width + x];
                if (index != control.TransparentColor) canvas[at(d.Left + x, d.Top + y)] = index;
            }
        }
        frame.canvas = canvas;
        gif.frames.push_back(frame);
        // What the player does with the frame once its time is up.
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = d.Top; y < d.Top + d.Height; ++y)
                for (int x = d.Left; x < d.Left + d.Width; ++x)
                    canvas[at(x, y)] = static_cast<std::uint8_t>(file->SBackGroundColor);
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before_frame;
        }
    }
    DGifCloseFile(file, &error);
    gif.valid = valid;
    return gif;
}

// The picture the export draws for the cells, as the GIF's canvas holds it.
std::vector<std::uint8_t> picture_of(const Cells& cells, int blink_mode, int font_width) {
    EXPECT_TRUE(build_glyph_atlas());
    const auto picture = std::make_unique<ScreenPicture>();
    render_screen_picture(glyph_atlas, cells.data(), blink_mode, font_width, *picture);
    std::vector<std::uint8_t> canvas;
    for (int y = 0; y < PictureHeight; ++y) {
        canvas.insert(canvas.end(), picture->pixels[y], picture->pixels[y] + picture->width);
    }
    return canvas;
}

// Whether the composed canvas holds exactly the picture's pixels.
bool canvas_shows(const std::vector<std::uint8_t>& canvas, const ScreenPicture& picture) {
    const auto width = static_cast<std::size_t>(picture.width);
    if (canvas.size() != width * PictureHeight) return false;
    for (int y = 0; y < PictureHeight; ++y)
        if (std::memcmp(canvas.data() + static_cast<std::size_t>(y) * width, picture.pixels[y], width) != 0)
            return false;
    return true;
}

std::vector<int> delays(const Gif& gif) {
    std::vector<int> result;
    for (const GifFrame& frame : gif.frames) result.push_back(frame.delay_cs);
    return result;
}

// A writer's state holds pictures: too big for the stack of a test.
std::unique_ptr<GifWriter> new_writer() { return std::make_unique<GifWriter>(); }

TEST(GifWriter, FramesOnTheTenMillisecondGridAndEqualOnesMerged) {
    TempDir dir;
    const std::string path = dir.path + "/show.gif";
    const Cells a = filled(' ', 0x07);
    Cells b = a;
    set_cell(b, 1, 1, 'B', 0x1F);
    Cells c = a;
    set_cell(c, 2, 2, 'C', 0x2F);
    Cells d = a;
    set_cell(d, 3, 3, 'D', 0xCE);  // blinks in blink mode: drawn as 4Eh
    Cells e = d;
    set_cell(e, 40, 12, ' ', 0x0C);  // another foreground on a blank: the same pixels as d
    auto writer = new_writer();
    ASSERT_EQ(gif_open(*writer, path, 8), 0);
    ASSERT_EQ(gif_put(*writer, a.data(), 1, 0), 0);
    ASSERT_EQ(gif_put(*writer, b.data(), 1, 15 * Ms), 0);    // shows from frame 2 (20 ms)
    ASSERT_EQ(gif_put(*writer, b.data(), 1, 30 * Ms), 0);    // unchanged: merged
    ASSERT_EQ(gif_put(*writer, c.data(), 1, 31 * Ms), 0);    // replaced before frame 4: never shown
    ASSERT_EQ(gif_put(*writer, d.data(), 1, 35 * Ms), 0);    // frame 4 (40 ms)
    ASSERT_EQ(gif_put(*writer, e.data(), 1, 1000 * Ms), 0);  // same pixels: merged
    ASSERT_EQ(gif_finish(*writer, 1500 * Ms), 0);

    const Gif gif = read_gif(path);
    ASSERT_TRUE(gif.valid);
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 400);
    EXPECT_EQ(gif.global_colours, 32) << "the 16 colours and the unchanged pixels' mark";
    EXPECT_EQ(gif.loops, 0) << "loops forever";
    EXPECT_EQ(delays(gif), (std::vector<int>{2, 2, 146}));
    ASSERT_EQ(gif.frames.size(), 3U);
    EXPECT_TRUE(gif.frames[0].canvas == picture_of(a, 1, 8));
    EXPECT_TRUE(gif.frames[1].canvas == picture_of(b, 1, 8));
    EXPECT_TRUE(gif.frames[2].canvas == picture_of(d, 1, 8));
    EXPECT_FALSE(gif.frames[2].canvas == picture_of(d, 0, 8)) << "bit 7 drawn as the blink's visible phase";
}

class GifRectangleTest : public testing::TestWithParam<int> {};

TEST_P(GifRectangleTest, FramesStoreOnlyTheChangedRectangle) {
    const int width = GetParam();
    TempDir dir;
    const std::string path = dir.path + "/show.gif";
    const Cells first = filled(0xB1, 0x17);
    Cells second = first;
    set_cell(second, 11, 6, ' ', 0x40);
    Cells third = second;
    set_cell(third, 3, 2, ' ', 0x50);
    set_cell(third, 70, 20, ' ', 0x60);
    auto writer = new_writer();
    ASSERT_EQ(gif_open(*writer, path, width), 0);
    ASSERT_EQ(gif_put(*writer, first.data(), 1, 0), 0);
    ASSERT_EQ(gif_put(*writer, second.data(), 1, 100 * Ms), 0);
    ASSERT_EQ(gif_put(*writer, third.data(), 1, 200 * Ms), 0);
    ASSERT_EQ(gif_finish(*writer, 300 * Ms), 0);

    const Gif gif = read_gif(path);
    ASSERT_TRUE(gif.valid);
    ASSERT_EQ(gif.frames.size(), 3U);
    const GifFrame& f0 = gif.frames[0];
    EXPECT_EQ(std::vector<int>({f0.left, f0.top, f0.width, f0.height}),
              std::vector<int>({0, 0, 80 * width, 400}));
    const GifFrame& f1 = gif.frames[1];
    EXPECT_EQ(std::vector<int>({f1.left, f1.top, f1.width, f1.height}),
              std::vector<int>({10 * width, 5 * 16, width, 16}));
    const GifFrame& f2 = gif.frames[2];
    EXPECT_EQ(std::vector<int>({f2.left, f2.top, f2.width, f2.height}),
              std::vector<int>({2 * width, 16, 68 * width, 19 * 16}));
    EXPECT_TRUE(f2.canvas == picture_of(third, 1, width));
}

INSTANTIATE_TEST_SUITE_P(FontWidths, GifRectangleTest, testing::Values(8, 9));

TEST(GifWriter, HoldsLongerThanOneGifDelaySplit) {
    TempDir dir;
    const std::string path = dir.path + "/hold.gif";
    const Cells a = filled('x', 0x1E);
    auto writer = new_writer();
    ASSERT_EQ(gif_open(*writer, path, 9), 0);
    ASSERT_EQ(gif_put(*writer, a.data(), 0, 0), 0);
    ASSERT_EQ(gif_finish(*writer, 700'000 * Ms), 0);
    const Gif gif = read_gif(path);
    ASSERT_TRUE(gif.valid);
    EXPECT_EQ(delays(gif), (std::vector<int>{65535, 4465}));
    ASSERT_EQ(gif.frames.size(), 2U);
    EXPECT_TRUE(gif.frames[1].canvas == picture_of(a, 0, 9));
}

// Browsers play a delay of 0 or 1 hundredths as 10 hundredths, so no frame is
// written with less than 2: a screen that stands only 10 ms is merged into
// the one after it (the later screen shows from its start), and the total
// length stays exact.
struct ShortFrameCase {
    const char* what;
    std::vector<std::int64_t> put_ms;  // screen i (of distinct screens) put at put_ms[i]
    std::int64_t end_ms;
    std::vector<int> delays;
    std::vector<int> shown;  // which screen each GIF frame shows
};

TEST(GifWriter, NoDelayBelowTwoHundredths) {
    const std::vector<ShortFrameCase> cases = {
        {"a 10 ms screen goes to the next", {0, 10, 20}, 100, {2, 8}, {1, 2}},
        {"two in a row", {0, 10, 20, 30}, 50, {2, 3}, {1, 3}},
        {"a 10 ms screen between long ones", {0, 100, 110}, 200, {10, 10}, {0, 2}},
        {"the last screen stands 10 ms", {0, 100}, 110, {10, 2}, {0, 1}},
        {"a hold one past the largest delay", {0}, 655'360, {65533, 3}, {0, 0}},
    };
    TempDir dir;
    std::vector<Cells> screens;
    for (int i = 0; i < 4; ++i) {
        Cells cells = filled(' ', 0x07);
        set_cell(cells, 10 + i, 5, static_cast<std::uint8_t>('A' + i), 0x1E);
        screens.push_back(cells);
    }
    auto writer = new_writer();
    for (const ShortFrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.path + "/short.gif";
        ASSERT_EQ(gif_open(*writer, path, 8), 0);
        for (std::size_t i = 0; i < c.put_ms.size(); ++i)
            ASSERT_EQ(gif_put(*writer, screens[i].data(), 1, c.put_ms[i] * Ms), 0);
        ASSERT_EQ(gif_finish(*writer, c.end_ms * Ms), 0);
        const Gif gif = read_gif(path);
        ASSERT_TRUE(gif.valid);
        EXPECT_EQ(delays(gif), c.delays);
        ASSERT_EQ(gif.frames.size(), c.shown.size());
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            EXPECT_TRUE(gif.frames[k].canvas ==
                        picture_of(screens[static_cast<std::size_t>(c.shown[k])], 1, 8))
                << "frame " << k;
        }
    }
}

// A screen replaced within its first 10 ms is never shown; a GIF still needs
// one frame when the whole show lasted less than that.
TEST(GifWriter, ScreensShorterThanAFrame) {
    TempDir dir;
    const Cells a = filled(' ', 0x07);
    const Cells b = filled('b', 0x07);
    auto writer = new_writer();
    ASSERT_EQ(gif_open(*writer, dir.path + "/short.gif", 8), 0);
    ASSERT_EQ(gif_put(*writer, a.data(), 1, 0), 0);
    ASSERT_EQ(gif_put(*writer, b.data(), 1, 3 * Ms), 0);
    ASSERT_EQ(gif_finish(*writer, 4 * Ms), 0);
    const Gif gif = read_gif(dir.path + "/short.gif");
    ASSERT_TRUE(gif.valid);
    EXPECT_EQ(delays(gif), (std::vector<int>{2})) << "a browser plays 1 as 10: the last frame gets 2";
    EXPECT_TRUE(gif.frames[0].canvas == picture_of(a, 1, 8)) << "frame 0 is the screen at 0 ms";

    ASSERT_EQ(gif_open(*writer, dir.path + "/instant.gif", 8), 0);
    ASSERT_EQ(gif_put(*writer, b.data(), 1, 5 * Ms), 0);
    ASSERT_EQ(gif_finish(*writer, 5 * Ms), 0);
    const Gif instant = read_gif(dir.path + "/instant.gif");
    ASSERT_TRUE(instant.valid);
    EXPECT_EQ(delays(instant), (std::vector<int>{2}));
    EXPECT_TRUE(instant.frames[0].canvas == picture_of(b, 1, 8));
}

// Frames reach the file as the show goes: the writer holds none of them back
// beyond the one waiting for its length.
TEST(GifWriter, StreamsFramesToTheFile) {
    TempDir dir;
    const std::string path = dir.path + "/stream.gif";
    auto writer = new_writer();
    ASSERT_EQ(gif_open(*writer, path, 8), 0);
    Cells cells{};
    for (int k = 0; k < 40; ++k) {
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = static_cast<std::uint8_t>(i / 2 * 7 + static_cast<std::size_t>(k));
            cells[i + 1] = static_cast<std::uint8_t>(i / 2 + static_cast<std::size_t>(k) * 3);
        }
        ASSERT_EQ(gif_put(*writer, cells.data(), 1, k * 20 * Ms), 0);
    }
    struct stat during {};
    ASSERT_EQ(stat(writer->output.temp_path.c_str(), &during), 0);
    ASSERT_EQ(gif_finish(*writer, 800 * Ms), 0);
    const auto final_size = std::filesystem::file_size(path);
    EXPECT_GT(static_cast<double>(during.st_size), 0.9 * static_cast<double>(final_size));
    EXPECT_EQ(read_gif(path).frames.size(), 40U);
}

// Failures: a clear errno and nothing left in the directory.
TEST(GifWriter, FailuresLeaveNothingBehind) {
    TempDir dir;
    const Cells a = filled(' ', 0x07);
    const Cells b = filled('b', 0x07);
    auto writer = new_writer();

    EXPECT_EQ(gif_open(*writer, dir.path + "/missing/show.gif", 8), ENOENT);
    EXPECT_EQ(gif_put(*writer, a.data(), 1, 0), ENOENT) << "later calls give the first failure";
    EXPECT_EQ(gif_finish(*writer, 0), ENOENT);

    EXPECT_EQ(gif_open(*writer, dir.path + "/show.gif", 10), EINVAL) << "font width";

    ASSERT_EQ(gif_open(*writer, dir.path + "/empty.gif", 8), 0);
    EXPECT_EQ(gif_finish(*writer, 100 * Ms), EINVAL) << "no screen at all";

    std::filesystem::create_directory(dir.path + "/a_directory");
    EXPECT_EQ(gif_open(*writer, dir.path + "/a_directory", 8), EISDIR) << "refused before anything is drawn";
    EXPECT_EQ(gif_finish(*writer, 100 * Ms), EISDIR);

    ASSERT_EQ(gif_open(*writer, dir.path + "/abandoned.gif", 8), 0);
    ASSERT_EQ(gif_put(*writer, a.data(), 1, 0), 0);
    ASSERT_EQ(gif_put(*writer, b.data(), 1, 10 * Ms), 0);
    gif_abandon(*writer);

    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"a_directory"});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path + "/a_directory"));
}

// A full disk, as a file size limit: the frame that does not fit fails the GIF.
TEST(GifWriter, FullDiskLeavesNothing) {
    TempDir dir;
    auto writer = new_writer();
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int error_number = gif_open(*writer, dir.path + "/full.gif", 8);
    Cells cells{};
    for (int k = 0; error_number == 0 && k < 200; ++k) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = static_cast<std::uint8_t>(i * 13 + static_cast<std::size_t>(k));
        error_number = gif_put(*writer, cells.data(), 1, k * 10 * Ms);
    }
    if (error_number == 0) error_number = gif_finish(*writer, 3000 * Ms);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(error_number, EFBIG);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// The screens every effect shows on its way from one sample picture to the
// next, at their virtual times, as the scripted device captured them.
std::vector<ScreenFrame> effect_screens(int effect, const ScreenImage& from, const ScreenImage& to) {
    reset_pc();
    script_reset();
    VideoBuffer = screen_memory.cells;
    std::memcpy(screen_memory.cells, from.data(), ScreenBytes);
    device_show();
    run_effect(effect, to);
    device_show();  // the clock sweep's last cells come after its last wait
    return script.frames;
}

// What a player shows, frame after frame, with each frame's disposal carried
// out: every composed frame is the picture of a screen the show put, in the
// show's order, and the last one is the last screen. (A frame disposed of to
// the background leaves the rectangle it changed dark under the next one.)
TEST(GifExport, EveryComposedFrameIsAScreenOfTheShow) {
    const std::string samples = std::string(KORVEX_SOURCE_DIR) + "/samples/";
    ScreenImage pictures[2];
    ASSERT_TRUE(load_screen_image((samples + "1TITLE.DEB").c_str(), pictures[0]));
    ASSERT_TRUE(load_screen_image((samples + "3NIGHT.DEB").c_str(), pictures[1]));
    TempDir dir;
    auto writer = new_writer();
    const auto picture = std::make_unique<ScreenPicture>();
    // Effects of each kind of step: whole pictures moved, blinds, curtains on
    // 11 ms steps off the 10 ms grid, rings, cells 1 ms apart.
    for (const int effect : {2, 6, 7, 8, 10}) {
        SCOPED_TRACE(Effects[effect].name);
        const std::vector<ScreenFrame> screens =
            effect_screens(effect, pictures[effect % 2], pictures[1 - effect % 2]);
        const std::string path = dir.path + "/effect.gif";
        ASSERT_EQ(gif_open(*writer, path, 8), 0);
        for (const ScreenFrame& screen : screens)
            ASSERT_EQ(gif_put(*writer, screen.cells.data(), screen.blink_mode, screen.at_ns), 0);
        ASSERT_EQ(gif_finish(*writer, screens.back().at_ns + 500 * Ms), 0);
        const Gif gif = read_gif(path);
        ASSERT_TRUE(gif.valid);
        ASSERT_GT(gif.frames.size(), 2U);
        // Frame k starts at the sum of the delays before it; a screen replaced
        // by then cannot be what it shows.
        std::size_t screen = 0, drawn = screens.size();
        std::int64_t start_ns = 0;
        for (std::size_t k = 0; k < gif.frames.size(); ++k) {
            while (screen + 1 < screens.size() && screens[screen + 1].at_ns <= start_ns) ++screen;
            for (;; ++screen) {
                ASSERT_LT(screen, screens.size()) << "frame " << k << " of " << gif.frames.size()
                                                  << " is no screen of the show standing at its time";
                if (drawn != screen)
                    render_screen_picture(glyph_atlas, screens[screen].cells.data(),
                                          screens[screen].blink_mode, 8, *picture);
                drawn = screen;
                if (canvas_shows(gif.frames[k].canvas, *picture)) break;
            }
            start_ns += gif.frames[k].delay_cs * 10 * Ms;
        }
        EXPECT_EQ(screen, screens.size() - 1) << "the last frame shows the last screen";
    }
}

// korvex --gif of a document with blinking cells, in either blink mode: the
// GIF ends on the picture that --png takes of it (bit 7 as the visible half
// of the blink, or as a bright background).
TEST(GifExport, BlinkingCellsAsThePictureShowsThem) {
    struct Case {
        const char* what;
        int bright_backgrounds;  // the text document's sixth number
    };
    const Case cases[] = {{"blink mode", 0}, {"bright backgrounds", 1}};
    const ScreenImage image = make_image([](int n) {
        return std::pair<std::uint8_t, std::uint8_t>(n % 7 == 0 ? 0xDB : 'a' + n % 26,
                                                     static_cast<std::uint8_t>(n * 37 % 256));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("BLINK.DEB", deb_bytes(image));
        dir.write("BLINK.DET",
                  "2,20,12,30,31," + std::to_string(c.bright_backgrounds) + ",0\r\nBlinking cells.\r\n");
        const RunResult gif_run =
            run_program(KORVEX_PROGRAM,
                        {"--gif=" + dir.path + "/show.gif", "--hold=0.2", "--seed=3", dir.path + "/BLINK"});
        ASSERT_EQ(gif_run.exit_code, 0) << gif_run.err;
        const RunResult png_run =
            run_program(KORVEX_PROGRAM, {"--png=" + dir.path + "/png", "--seed=3", dir.path + "/BLINK"});
        ASSERT_EQ(png_run.exit_code, 0) << png_run.err;

        const Gif gif = read_gif(dir.path + "/show.gif");
        ASSERT_TRUE(gif.valid);
        ASSERT_FALSE(gif.frames.empty());
        std::ifstream in(dir.path + "/png/01-BLINK.png", std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        gdImagePtr picture = gdImageCreateFromPngPtr(static_cast<int>(png.size()), png.data());
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(gdImageSX(picture), gif.width);
        ASSERT_EQ(gdImageSY(picture), gif.height);
        const std::vector<std::uint8_t>& last = gif.frames.back().canvas;
        int differing = 0;
        for (int y = 0; y < gif.height; ++y) {
            for (int x = 0; x < gif.width; ++x) {
                const int colour = gdImageGetPixel(picture, x, y);
                const Rgb& shown = gif.colours.at(last[static_cast<std::size_t>(y * gif.width + x)]);
                differing += shown.red != gdImageRed(picture, colour) ||
                             shown.green != gdImageGreen(picture, colour) ||
                             shown.blue != gdImageBlue(picture, colour);
            }
        }
        gdImageDestroy(picture);
        EXPECT_EQ(differing, 0) << "pixels of the GIF's last frame unlike the PNG";
    }
}

// korvex --gif on two documents: the delays add up to the two transitions'
// waits and the two holds, none below 2 hundredths; it loops.
TEST(GifExport, ShowLastsWhatItLastsOnTheScreen) {
    TempDir dir;
    const std::string samples = std::string(KORVEX_SOURCE_DIR) + "/samples";
    const std::string path = dir.path + "/show.gif";
    const RunResult run = run_program(KORVEX_PROGRAM, {"--gif=" + path, "--seed=11", "--hold=1.5",
                                                       samples + "/3NIGHT", samples + "/1TITLE"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The two effects the program draws with this seed.
    seed_random(11);
    previous_effect = 0;
    int total_ms = 2 * 1500;
    for (int shown = 0; shown < 2; ++shown) {
        const int effect = choose_effect();
        total_ms += Effects[effect].waits * Effects[effect].wait_ms;
    }
    previous_effect = 0;
    const Gif gif = read_gif(path);
    ASSERT_TRUE(gif.valid);
    EXPECT_EQ(gif.loops, 0);
    int total_cs = 0;
    for (const int delay : delays(gif)) {
        EXPECT_GE(delay, 2);
        total_cs += delay;
    }
    EXPECT_EQ(total_cs * 10, total_ms);
}

// --gif of a piece of art (--art) scrolls it from its first screen to its
// last, a row every 110 ms, after its transition and before its hold, and
// ends on the last screen with its row indicator.
TEST(GifExport, APieceOfArtScrollsThrough) {
    TempDir dir;
    std::string bin;
    for (int row = 0; row < 60; ++row)
        for (int column = 0; column < 80; ++column) {
            bin += static_cast<char>('A' + row % 26);
            bin += '\x1e';
        }
    const std::string in = dir.write("tall.bin", bin);
    const std::string path = dir.path + "/art.gif";
    const RunResult run =
        run_program(KORVEX_PROGRAM, {"--gif=" + path, "--seed=11", "--hold=1", "--art", in});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    seed_random(11);
    previous_effect = 0;
    const int effect = choose_effect();
    previous_effect = 0;
    const int total_ms = Effects[effect].waits * Effects[effect].wait_ms + 35 * 110 + 1000;
    const Gif gif = read_gif(path);
    ASSERT_TRUE(gif.valid);
    int total_cs = 0;
    for (const int delay : delays(gif)) total_cs += delay;
    EXPECT_EQ(total_cs * 10, total_ms);
    // The last screen: rows 36 to 60, and the indicator at the bottom right.
    Cells last{};
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            set_cell(last, column + 1, row + 1, static_cast<std::uint8_t>('A' + (35 + row) % 26), 0x1E);
    const std::string indicator = "-\xAFrow 36 of 60\xAE-";
    for (std::size_t k = 0; k < indicator.size(); ++k)
        set_cell(last, static_cast<int>(80 - indicator.size() + k + 1), 25,
                 static_cast<std::uint8_t>(indicator[k]), 0x1F);
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_EQ(gif.frames.back().canvas, picture_of(last, 1, 8));
}

}  // namespace
