// The export's pictures against the ansilove program, pixel for pixel: a
// screen of every character in a spread of attributes and the real-world
// screens, both blink modes, both font widths; then the PNG writer's files and
// failures, and the glyph atlas written as a C++ table.
#include <gd.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>

#include "corpus_folder.hpp"
#include "export/export.hpp"
#include "files/files.hpp"
#include "pc/console.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"
#include "test_support.hpp"
#include "viewer/viewer.hpp"

namespace {

using Cells = std::array<std::uint8_t, PictureCellBytes>;

// Every character about eight times, every attribute about eight times: 73 is odd,
// so 256 cells in a row take all 256 attributes.
Cells every_character() {
    Cells cells{};
    for (int n = 0; n < PictureColumns * PictureRows; ++n) {
        cells[static_cast<std::size_t>(n * 2)] = static_cast<std::uint8_t>(n);
        cells[static_cast<std::size_t>(n * 2 + 1)] = static_cast<std::uint8_t>(n * 73 + (n >> 8) * 29);
    }
    return cells;
}

Cells realworld(const std::string& name) {
    std::ifstream in(std::string(KORVEX_REALWORLD_DIR) + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Cells cells{};
    EXPECT_GE(bytes.size(), 7U + cells.size()) << name;
    if (bytes.size() >= 7 + cells.size()) std::memcpy(cells.data(), bytes.data() + 7, cells.size());
    return cells;
}

struct GdImageFree {
    void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};
using Image = std::unique_ptr<gdImage, GdImageFree>;

Image load_png(const std::string& path) {
    const std::string bytes = file_text(path);
    return Image(gdImageCreateFromPngPtr(static_cast<int>(bytes.size()), const_cast<char*>(bytes.data())));
}

// What the ansilove program draws for the cells as an 80-column .BIN. In blink
// mode it is handed the cells with bit 7 cleared, the blink's visible phase.
Image ansilove_picture(const TempDir& dir, const Cells& cells, int blink_mode, int font_width) {
    std::string bin(cells.begin(), cells.end());
    if (blink_mode != 0) {
        for (std::size_t i = 1; i < bin.size(); i += 2) bin[i] = static_cast<char>(bin[i] & 0x7F);
    }
    const std::string in = dir.write("cells.bin", bin);
    const std::string out = dir.path + "/ansilove.png";
    const std::string command = "ansilove -q -c 80" + std::string(font_width == 9 ? " -b 9" : "") +
                                (blink_mode == 0 ? " -i" : "") + " -o '" + out + "' '" + in +
                                "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return load_png(out);
}

// The first pixel where the image differs from the colours given, or "".
std::string first_difference(const gdImage* expected, int width,
                             const std::function<int(int x, int y)>& colour) {
    if (expected == nullptr) return "no picture";
    if (expected->sx != width || expected->sy != PictureHeight) {
        return "size " + std::to_string(expected->sx) + "x" + std::to_string(expected->sy);
    }
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            const int pixel = gdImageGetPixel(const_cast<gdImage*>(expected), x, y);
            const Rgb& ours = VgaPalette[colour(x, y)];
            if (gdImageRed(expected, pixel) != ours.red || gdImageGreen(expected, pixel) != ours.green ||
                gdImageBlue(expected, pixel) != ours.blue) {
                std::ostringstream text;
                text << "pixel " << x << "," << y << " (cell column " << x / (width / 80) + 1 << ", row "
                     << y / 16 + 1 << ")";
                return text.str();
            }
        }
    }
    return "";
}

struct PictureCase {
    const char* name;
    const char* screen;  // "every" or a real-world file
    int blink_mode;
    int font_width;
};

const PictureCase PictureCases[] = {
    {"every_blink_8", "every", 1, 8},           {"every_bright_8", "every", 0, 8},
    {"every_blink_9", "every", 1, 9},           {"every_bright_9", "every", 0, 9},
    {"bs_alove_blink_8", "BS-ALOVE.DEB", 1, 8}, {"bs_alove_bright_9", "BS-ALOVE.DEB", 0, 9},
    {"bs_ansil_blink_8", "BS-ANSIL.DEB", 1, 8}, {"bs_ansil_bright_9", "BS-ANSIL.DEB", 0, 9},
    {"cl_al02_blink_9", "CL-AL02.DEB", 1, 9},   {"cl_al02_bright_8", "CL-AL02.DEB", 0, 8},
    {"cl_al05_blink_9", "CL-AL05.DEB", 1, 9},   {"cl_al05_bright_8", "CL-AL05.DEB", 0, 8},
    {"n_silove_blink_8", "N-SILOVE.DEB", 1, 8}, {"n_silove_bright_9", "N-SILOVE.DEB", 0, 9},
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class PictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, ComposedPictureAndPngEqualAnsilove) {
    const PictureCase& c = GetParam();
    // The real-world screens are third-party art; "every" is the tree's own and shows
    // bit 7 in both modes on every character and attribute.
    if (std::string(c.screen) != "every") {
        SKIP_WITHOUT_FOLDER(KORVEX_REALWORLD_DIR);
    }
    const Cells cells = std::string(c.screen) == "every" ? every_character() : realworld(c.screen);
    TempDir dir;
    const Image expected = ansilove_picture(dir, cells, c.blink_mode, c.font_width);
    ASSERT_TRUE(build_glyph_atlas());
    const auto picture = std::make_unique<ScreenPicture>();
    render_screen_picture(glyph_atlas, cells.data(), c.blink_mode, c.font_width, *picture);
    ASSERT_EQ(picture->width, 80 * c.font_width);
    EXPECT_EQ(
        first_difference(expected.get(), picture->width, [&](int x, int y) { return picture->pixels[y][x]; }),
        "");

    const std::string png = dir.path + "/ours.png";
    ASSERT_EQ(write_screen_png(png, cells.data(), c.blink_mode, c.font_width), 0);
    const Image ours = load_png(png);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(first_difference(expected.get(), ours->sx,
                               [&](int x, int y) {
                                   const int pixel = gdImageGetPixel(ours.get(), x, y);
                                   for (int i = 0; i < 16; ++i) {
                                       if (gdImageRed(ours.get(), pixel) == VgaPalette[i].red &&
                                           gdImageGreen(ours.get(), pixel) == VgaPalette[i].green &&
                                           gdImageBlue(ours.get(), pixel) == VgaPalette[i].blue)
                                           return i;
                                   }
                                   return 0;
                               }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Screens, PictureTest, testing::ValuesIn(PictureCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The colour index of a PNG's pixel among the 16 colours.
int png_colour(const gdImage* image, int x, int y) {
    const int pixel = gdImageGetPixel(const_cast<gdImage*>(image), x, y);
    for (int i = 0; i < 16; ++i) {
        if (gdImageRed(image, pixel) == VgaPalette[i].red &&
            gdImageGreen(image, pixel) == VgaPalette[i].green &&
            gdImageBlue(image, pixel) == VgaPalette[i].blue)
            return i;
    }
    return -1;
}

// korvex --png on the sample show: each picture is the document's image with
// its text window and page indicator, as ansilove draws those cells (with -i
// for the document that asks for bright backgrounds).
TEST(PngExport, SampleShowEqualsAnsilove) {
    TempDir dir;
    const std::string samples = std::string(KORVEX_SOURCE_DIR) + "/samples";
    for (const int font_width : {8, 9}) {
        SCOPED_TRACE(font_width);
        const std::string out = dir.path + "/out" + std::to_string(font_width);
        const RunResult run =
            run_program(KORVEX_PROGRAM, {"--png=" + out, "--font-width=" + std::to_string(font_width),
                                         samples + "/1TITLE", samples + "/2PALETTE"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const char* names[] = {"1TITLE", "2PALETTE"};
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(names[k]);
            // The screen as the viewer first waits on the document.
            reset_pc();
            select_video_buffer();
            ASSERT_TRUE(load_screen_image((samples + "/" + names[k] + ".DEB").c_str(), screen_image));
            ASSERT_TRUE(load_text_document((samples + "/" + names[k] + ".DET").c_str()));
            std::memcpy(VideoBuffer, screen_image.data(), ScreenBytes);
            draw_window(0);
            Cells cells{};
            std::memcpy(cells.data(), screen_memory.cells, cells.size());
            const int blink_mode = window_layout.bright_background != 0 ? 0 : 1;
            release_line_table();
            const Image expected = ansilove_picture(dir, cells, blink_mode, font_width);
            const Image ours = load_png(out + "/0" + std::to_string(k + 1) + "-" + names[k] + ".png");
            ASSERT_NE(ours, nullptr);
            EXPECT_EQ(first_difference(expected.get(), ours->sx,
                                       [&](int x, int y) { return png_colour(ours.get(), x, y); }),
                      "");
        }
    }
}

// --png of a piece of art (--art) is the whole piece, as tall and as wide as
// ansilove draws it: a .BIN of 60 rows, 80 and 160 columns.
TEST(PngExport, APieceOfArtWholeEqualsAnsilove) {
    for (const int width : {80, 160}) {
        SCOPED_TRACE(width);
        TempDir dir;
        std::string bin;
        for (int n = 0; n < width * 60; ++n) {
            bin += static_cast<char>(n * 7);
            bin += static_cast<char>((n * 73 + n / 256 * 29) & 0x7F);  // no blink bit: one phase
        }
        // A BIN wider than 80 columns says so in its SAUCE record (its file type is half the width).
        std::string sauce = "\x1aSAUCE00" + std::string(35 + 20 + 20, ' ') + "19960801";
        for (int k = 0; k < 4; ++k) sauce += static_cast<char>(bin.size() >> (8 * k) & 0xFF);
        sauce += static_cast<char>(5);
        sauce += static_cast<char>(width / 2);
        sauce += std::string(8 + 1 + 1 + 22, '\0');  // TInfo1-4, comments, flags, TInfoS
        const std::string in = dir.write("tall.bin", bin + sauce);
        const std::string out = dir.path + "/out";
        const RunResult run = run_program(KORVEX_PROGRAM, {"--png=" + out, "--art", in});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const Image ours = load_png(out + "/01-tall.png");
        const std::string theirs_path = dir.path + "/ansilove.png";
        const std::string command = "ansilove -q -c " + std::to_string(width) + " -o '" + theirs_path +
                                    "' '" + dir.write("cells.bin", bin) + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Image theirs = load_png(theirs_path);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);
        ASSERT_EQ(ours->sx, width * 8);
        ASSERT_EQ(ours->sy, 60 * 16);
        ASSERT_EQ(theirs->sx, ours->sx);
        ASSERT_EQ(theirs->sy, ours->sy);
        int differing = 0;
        for (int y = 0; y < ours->sy && differing == 0; ++y)
            for (int x = 0; x < ours->sx && differing == 0; ++x) {
                const int pixel = gdImageGetPixel(theirs.get(), x, y);
                const Rgb& colour = VgaPalette[png_colour(ours.get(), x, y)];
                if (gdImageRed(theirs.get(), pixel) != colour.red ||
                    gdImageGreen(theirs.get(), pixel) != colour.green ||
                    gdImageBlue(theirs.get(), pixel) != colour.blue) {
                    ++differing;
                    ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
    }
}

// Bit 7 in blink mode is the blink, drawn in its visible phase: the same
// picture as the cell without it; with bright backgrounds it is a colour.
TEST(Picture, BlinkBitIsVisiblePhaseOnlyInBlinkMode) {
    ASSERT_TRUE(build_glyph_atlas());
    Cells plain{}, blinking{};
    for (std::size_t i = 0; i < plain.size(); i += 2) {
        plain[i] = blinking[i] = 'A';
        plain[i + 1] = 0x1E;
        blinking[i + 1] = 0x9E;
    }
    const auto a = std::make_unique<ScreenPicture>();
    const auto b = std::make_unique<ScreenPicture>();
    render_screen_picture(glyph_atlas, plain.data(), 1, 8, *a);
    render_screen_picture(glyph_atlas, blinking.data(), 1, 8, *b);
    EXPECT_EQ(std::memcmp(a->pixels, b->pixels, sizeof a->pixels), 0);
    render_screen_picture(glyph_atlas, blinking.data(), 0, 8, *b);
    EXPECT_EQ(b->pixels[0][0], 9) << "bright background: light blue";
}

// The ninth column repeats the eighth only for the line-drawing characters.
// The browser player draws its ninth column by this rule from the 8-wide glyphs.
TEST(Picture, NinthColumnOnlyForLineDrawing) {
    ASSERT_TRUE(build_glyph_atlas());
    for (int c = 0; c < 256; ++c) {
        for (int y = 0; y < GlyphHeight; ++y) {
            const unsigned row9 = glyph_atlas.rows[1][c][y];
            EXPECT_EQ(row9 & 0xFFU, glyph_atlas.rows[0][c][y]) << c;
            const unsigned ninth = (c >= 0xC0 && c <= 0xDF) ? (row9 >> 7) & 1U : 0U;
            EXPECT_EQ((row9 >> 8) & 1U, ninth) << "character " << c << " row " << y;
        }
    }
    EXPECT_EQ(glyph_atlas.rows[1][0xDB][0], 0x1FF) << "full block";
}

TEST(ScreenPng, ReplacesAnExistingFileAndLeavesNothingElse) {
    TempDir dir;
    const std::string path = dir.write("screen.png", "old");
    const Cells cells = every_character();
    ASSERT_EQ(write_screen_png(path, cells.data(), 1, 9), 0);
    const Image image = load_png(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sx, 720);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

// Writers' failures: a clear errno and no file, temporary or final, left behind.
struct FailureCase {
    const char* name;
    const char* place;  // below the temporary directory
    int error_number;
};

const FailureCase FailureCases[] = {
    {"missing_directory", "missing/out.png", ENOENT},
    {"directory_is_a_file", "a_file/out.png", ENOTDIR},
    {"name_is_a_directory", "a_directory", EISDIR},
    {"unwritable_directory", "locked/out.png", EACCES},
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ScreenPngFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ScreenPngFailureTest, FailsClearlyLeavingNothing) {
    const FailureCase& c = GetParam();
    TempDir dir;
    dir.write("a_file", "x");
    std::filesystem::create_directory(dir.path + "/a_directory");
    std::filesystem::create_directory(dir.path + "/locked");
    std::string path = dir.path + "/" + c.place;
    // Root may write anywhere it has permission bits for; sysfs refuses even root.
    if (std::string(c.place).starts_with("locked")) {
        if (geteuid() == 0) {
            path = "/sys/korvex-export-test.png";
        } else {
            std::filesystem::permissions(dir.path + "/locked", std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::owner_exec);
        }
    }
    const Cells cells = every_character();
    const int error_number = write_screen_png(path, cells.data(), 1, 8);
    EXPECT_EQ(error_number, c.error_number) << io_failure_text(error_number);
    std::filesystem::permissions(dir.path + "/locked", std::filesystem::perms::owner_all);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path)) {
        const std::string name = entry.path().filename();
        EXPECT_TRUE(name == "a_file" || name == "a_directory" || name == "locked" || name == "missing")
            << "left behind: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ScreenPngFailureTest, testing::ValuesIn(FailureCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A full disk, as a file size limit: the write fails (EFBIG) part way through.
TEST(ScreenPng, FullDiskLeavesNothing) {
    TempDir dir;
    const Cells cells = every_character();
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int error_number = write_screen_png(dir.path + "/full.png", cells.data(), 1, 8);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(error_number, EFBIG);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

}  // namespace
