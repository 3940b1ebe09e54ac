// Benchmarks of the export: composing one screen's pixels, writing the PNGs of
// a 60-document show, and an animated GIF of a few hundred changing frames
// (a scattered dissolve between the sample pictures, 10 ms a step).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gd.h>

#include "export/export.hpp"
#include "export/export_files.hpp"

using Cells = std::array<std::uint8_t, PictureCellBytes>;

// The sample show's three pictures.
static std::vector<Cells> sample_screens() {
    std::vector<Cells> screens;
    for (const char* name : {"1TITLE.DEB", "2PALETTE.DEB", "3NIGHT.DEB"}) {
        std::ifstream in(std::string(KORVEX_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened gives an empty string and stops here too. The cells
        // begin after the first 7 bytes, so this check keeps the copy below inside what was read.
        if (bytes.size() < 7 + sizeof(Cells)) std::abort();
        Cells cells{};
        std::memcpy(cells.data(), bytes.data() + 7, cells.size());
        screens.push_back(cells);
    }
    return screens;
}

static std::string temp_directory() {
    // mkdtemp writes over the X's in place, so the path has to be a writable array and not a
    // pointer to a literal. Removing the directory is left to the caller.
    char path[] = "/tmp/korvex-export-bench-XXXXXX";
    if (mkdtemp(path) == nullptr) std::abort();
    return path;
}

static void BM_RenderScreen(benchmark::State& state) {
    const int font_width = static_cast<int>(state.range(0));
    const std::vector<Cells> screens = sample_screens();
    // The atlas has to be built before render_screen_picture reads it. Built here, and with one
    // picture reused throughout, neither cost enters the measured loop.
    if (!build_glyph_atlas()) std::abort();
    const auto picture = std::make_unique<ScreenPicture>();
    for (auto _ : state) {
        render_screen_picture(glyph_atlas, screens[0].data(), 1, font_width, *picture);
        benchmark::DoNotOptimize(picture->pixels[PictureHeight - 1][0]);
    }
}
BENCHMARK(BM_RenderScreen)->ArgName("font_width")->Arg(8)->Arg(9);

static void BM_Write60Pngs(benchmark::State& state) {
    const std::vector<Cells> screens = sample_screens();
    const std::string directory = temp_directory();
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int k = 1; k <= 60; ++k) {
            const std::string path = directory + "/" + std::to_string(k) + ".png";
            // k % 3 runs 1, 2, 0, so each of the three pictures is written 20 times. Later
            // iterations write over the same 60 names, so the directory does not grow with their
            // number.
            if (write_screen_png(path, screens[static_cast<std::size_t>(k % 3)].data(), 1, 8) != 0)
                std::abort();
            bytes += std::filesystem::file_size(path);
        }
    }
    state.counters["KiB_per_png"] = static_cast<double>(bytes) / 60 / 1024;
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_Write60Pngs)->Unit(benchmark::kMillisecond);

// The PNG encoding alone at each zlib level, over the sample show's three
// pictures composed once (the time is of the three): their size against the
// time, to choose the level write_screen_png uses.
static void BM_PngLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::vector<Cells> screens = sample_screens();
    if (!build_glyph_atlas()) std::abort();
    std::vector<gdImagePtr> images;
    for (const Cells& cells : screens) {
        const auto picture = std::make_unique<ScreenPicture>();
        render_screen_picture(glyph_atlas, cells.data(), 1, 8, *picture);
        images.push_back(new_picture_image(picture->width, PictureHeight));
        fill_picture_image(images.back(), *picture);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (gdImagePtr image : images) {
            int size = 0;
            void* png = gdImagePngPtrEx(image, &size, level);
            if (png == nullptr) std::abort();
            bytes += static_cast<std::size_t>(size);
            // The block belongs to gd's allocator and goes back through gdFree; without this each
            // encoding would leak a whole PNG.
            gdFree(png);
        }
    }
    state.counters["KiB_per_png"] = static_cast<double>(bytes) / static_cast<double>(images.size()) / 1024;
    for (gdImagePtr image : images) gdImageDestroy(image);
}
BENCHMARK(BM_PngLevel)->ArgName("level")->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

// Frames: each step copies 40 more cells of the next picture, scattered, for
// state.range(0) steps; each picture then held 3 s.
static void BM_GifDissolve(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    const std::vector<Cells> screens = sample_screens();
    const std::string directory = temp_directory();
    const std::string path = directory + "/show.gif";
    const auto writer = std::make_unique<GifWriter>();
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (gif_open(*writer, path, 8) != 0) std::abort();
        Cells screen = screens[0];
        std::int64_t at_ns = 0;
        if (gif_put(*writer, screen.data(), 1, at_ns) != 0) std::abort();
        at_ns += 3'000'000'000;
        for (int k = 0; k < steps; ++k) {
            // Fifty steps of 40 cells cover one picture of 2000: steps 0 to 49 bring in
            // screens[1], 50 to 99 screens[2], 100 to 149 screens[1] again.
            const Cells& next = screens[static_cast<std::size_t>(1 + k / 50 % 2)];
            for (int n = 0; n < 40; ++n) {
                // 997 shares no factor with 2000, so fifty steps reach each cell exactly once, in
                // scattered order: at step 0, n = 0, 1, 2, 3 give cells 0, 997, 1994, 991.
                // Doubling turns the cell into the offset of its two bytes.
                const auto cell = static_cast<std::size_t>((k * 40 + n) * 997 % 2000) * 2;
                screen[cell] = next[cell];
                screen[cell + 1] = next[cell + 1];
            }
            if (gif_put(*writer, screen.data(), 1, at_ns) != 0) std::abort();
            at_ns += 10'000'000;
        }
        // at_ns already stands one step past the last frame: with 300 steps that frame is put at
        // 5.99 s and the end is given as 9 s.
        if (gif_finish(*writer, at_ns + 3'000'000'000) != 0) std::abort();
        frames = writer->frames_written;
    }
    struct rusage usage {};
    // ru_maxrss is the peak of the whole process, in KiB on Linux, so it includes what earlier
    // benchmarks of the same run used and cannot fall from one to the next.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["KiB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024;
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_GifDissolve)->ArgName("steps")->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
