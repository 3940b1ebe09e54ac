// The animated GIF writer, read back by a small GIF decoder of the tests' own:
// frame times on the 10 ms grid, equal frames merged, long holds split, only
// changed rectangles stored, the frames' pixels as composed; and its failures.
#include <gd.h>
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

#include "dos/dos.hpp"
#include "export/export.hpp"
#include "test_support.hpp"
#include "transitions/transitions.hpp"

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

// One image of the GIF as stored, and the whole picture after it.
struct GifFrame {
    int delay_cs;
    int disposal;
    int left, top, width, height;
    std::vector<std::uint8_t> canvas;  // width x height of the GIF, colour indices
};

struct Gif {
    bool valid;
    int width, height;
    int global_colours;
    int loops;  // -1: no loop extension
    bool ended;
    std::vector<GifFrame> frames;
};

// LZW as GIF packs it: variable-width codes, least significant bit first.
std::vector<std::uint8_t> lzw_decode(const std::string& data, int min_code_size) {
    std::vector<std::uint8_t> out;
    const int clear = 1 << min_code_size;
    std::vector<std::string> table;
    auto reset = [&] {
        table.clear();
        for (int i = 0; i < clear + 2; ++i) table.emplace_back(1, static_cast<char>(i));
    };
    reset();
    int code_size = min_code_size + 1;
    std::size_t bit = 0;
    int previous = -1;
    while (bit + static_cast<std::size_t>(code_size) <= data.size() * 8) {
        int code = 0;
        for (int i = 0; i < code_size; ++i, ++bit) {
            code |= ((static_cast<std::uint8_t>(data[bit / 8]) >> (bit % 8)) & 1) << i;
        }
        if (code == clear) {
            reset();
            code_size = min_code_size + 1;
            previous = -1;
            continue;
        }
        if (code == clear + 1) break;
        std::string entry;
        if (code < static_cast<int>(table.size())) {
            entry = table[static_cast<std::size_t>(code)];
        } else if (previous >= 0 && code == static_cast<int>(table.size())) {
            entry = table[static_cast<std::size_t>(previous)] + table[static_cast<std::size_t>(previous)][0];
        } else {
            return {};
        }
        out.insert(out.end(), entry.begin(), entry.end());
        if (previous >= 0 && table.size() < 4096)
            table.push_back(table[static_cast<std::size_t>(previous)] + entry[0]);
        if (static_cast<int>(table.size()) == (1 << code_size) && code_size < 12) ++code_size;
        previous = code;
    }
    return out;
}

Gif read_gif(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Gif gif{false, 0, 0, 0, -1, false, {}};
    std::size_t at = 0;
    auto byte = [&]() -> int { return at < b.size() ? static_cast<std::uint8_t>(b[at++]) : -1; };
    auto word = [&] {
        const int low = byte();
        return low | (byte() << 8);
    };
    auto sub_blocks = [&] {
        std::string data;
        for (int size = byte(); size > 0; size = byte()) {
            data += b.substr(at, static_cast<std::size_t>(size));
            at += static_cast<std::size_t>(size);
        }
        return data;
    };
    if (b.substr(0, 6) != "GIF89a") return gif;
    at = 6;
    gif.width = word();
    gif.height = word();
    const int packed = byte();
    at += 2;
    if (packed & 0x80) gif.global_colours = 1 << ((packed & 7) + 1);
    at += static_cast<std::size_t>(gif.global_colours * 3);
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif.width * gif.height), 0);
    int delay = 0, disposal = 0, transparent = -1;
    for (int block = byte(); block != -1; block = byte()) {
        if (block == 0x3B) {
            gif.ended = true;
            break;
        }
        if (block == 0x21) {
            const int label = byte();
            const std::string data = sub_blocks();
            if (label == 0xF9 && data.size() == 4) {
                disposal = (static_cast<std::uint8_t>(data[0]) >> 2) & 7;
                delay = static_cast<std::uint8_t>(data[1]) | (static_cast<std::uint8_t>(data[2]) << 8);
                transparent = (data[0] & 1) ? static_cast<std::uint8_t>(data[3]) : -1;
            } else if (label == 0xFF && data.size() == 14 && data.substr(0, 11) == "NETSCAPE2.0") {
                gif.loops = static_cast<std::uint8_t>(data[12]) | (static_cast<std::uint8_t>(data[13]) << 8);
            }
            continue;
        }
        if (block != 0x2C) return gif;
        GifFrame frame{delay, disposal, word(), word(), word(), word(), {}};
        const int image_packed = byte();
        if (image_packed & 0x80) at += static_cast<std::size_t>(3 * (1 << ((image_packed & 7) + 1)));
        if (image_packed & 0x40) return gif;  // interlaced: not written by the export
        const int min_code_size = byte();
        const std::vector<std::uint8_t> pixels = lzw_decode(sub_blocks(), min_code_size);
        if (pixels.size() < static_cast<std::size_t>(frame.width * frame.height)) return gif;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t index = pixels[static_cast<std::size_t>(y * frame.width + x)];
                if (index == transparent) continue;
                canvas[static_cast<std::size_t>((frame.top + y) * gif.width + frame.left + x)] = index;
            }
        }
        frame.canvas = canvas;
        gif.frames.push_back(frame);
        delay = disposal = 0;
        transparent = -1;
    }
    gif.valid = gif.ended;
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

// korvex --gif on two documents: the delays add up to the two transitions'
// waits and the two holds, none below 2 hundredths; it loops.
TEST(GifExport, ShowLastsWhatItLastsOnTheScreen) {
    TempDir dir;
    const std::string samples = std::string(KORVEX_SOURCE_DIR) + "/samples";
    const std::string path = dir.path + "/show.gif";
    const RunResult run = run_program(KORVEX_PROGRAM, {"--gif=" + path, "--seed=11", "--hold=1.5",
                                                       samples + "/3NIGHT", samples + "/1TITLE"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    seed_random(11);
    int total_ms = 2 * 1500;
    for (int previous = 0, shown = 0; shown < 2;) {
        const int effect = static_cast<int>((static_cast<std::int32_t>(random15()) * 11) >> 15);
        if (effect == previous) continue;
        total_ms += EffectPaces[effect].waits * EffectPaces[effect].wait_ms;
        previous = effect;
        ++shown;
    }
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

}  // namespace
