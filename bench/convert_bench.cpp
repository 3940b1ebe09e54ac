// korvex-convert's two measured conversions: a 1000-row .ANS picture
// (colour changes, cursor moves, full rows) into cells and its first screen
// image, and a 4000-line UTF-8 text into a text document.
#include <benchmark/benchmark.h>

#include "convert/convert.hpp"

static std::string thousand_row_ans() {
    std::string ans;
    for (int row = 0; row < 1000; ++row) {
        for (int column = 0; column < 80; column += 4) {
            ans += "\x1b[" + std::to_string(30 + (row + column) % 8) + ";" + std::to_string(40 + column % 8) +
                   "m";
            ans += "\xdb\xb1\xb0 ";
        }
        if (row % 10 == 0) ans += "\x1b[A\x1b[5C\x1b[1mX\x1b[0m\r\n";
    }
    return ans;
}

static void BM_AnsToDeb1000Rows(benchmark::State& state) {
    const std::string ans = thousand_row_ans();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(ans.data()), ans.size());
    for (auto _ : state) {
        ArtPicture picture;
        ArtInfo info;
        Report report;
        read_art(bytes, FileKind::ansi, picture, info, report);
        ScreenCells screen;
        cut_screen(picture, 0, screen);
        benchmark::DoNotOptimize(deb_bytes(screen));
    }
    state.counters["bytes"] = static_cast<double>(ans.size());
}
BENCHMARK(BM_AnsToDeb1000Rows)->Unit(benchmark::kMillisecond);

static void BM_TextToDet4000Lines(benchmark::State& state) {
    std::string text;
    for (int line = 0; line < 3990; ++line)
        text += "Ligne " + std::to_string(line) + ": café, ░▒▓ and the quick brown fox.\n";
    DetLayout layout;
    layout.width = 60;
    for (auto _ : state) {
        std::string det;
        Report report;
        text_to_det(text, layout, det, report);
        benchmark::DoNotOptimize(det);
    }
}
BENCHMARK(BM_TextToDet4000Lines)->Unit(benchmark::kMillisecond);
