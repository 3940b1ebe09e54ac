// korvex-convert's measured conversions: a 1000-row .ANS picture (colour
// changes, cursor moves, full rows) into cells and its first screen image,
// the same picture saved as UTF-8 (found to be UTF-8, then decoded), a
// picture that clears its screen after each jump to its 10 000th row, and a
// 4000-line UTF-8 text into a text document.
#include <benchmark/benchmark.h>

#include "convert/convert.hpp"
#include "vga/cp437.hpp"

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

// The picture as today's editors save it: each byte from 80h up as its glyph's UTF-8.
static std::string thousand_row_utf8_ans() {
    std::string utf8;
    for (const char byte : thousand_row_ans()) {
        if (static_cast<std::uint8_t>(byte) < 0x80)
            utf8 += byte;
        else
            append_glyph(utf8, static_cast<std::uint8_t>(byte));
    }
    return utf8;
}

static void BM_AnsToDeb1000Rows(benchmark::State& state, const std::string& ans) {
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
BENCHMARK_CAPTURE(BM_AnsToDeb1000Rows, cp437, thousand_row_ans())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnsToDeb1000Rows, utf8, thousand_row_utf8_ans())->Unit(benchmark::kMillisecond);

// 24 KB of ESC[2J, each after a character drawn at the bottom of a picture
// 10 000 rows tall: a clearing that blanked every row at once made this
// take seconds; it costs what is drawn.
static void BM_ClearsOfATallPicture(benchmark::State& state) {
    std::string ans = "\x1b[9999BX";
    for (int clear = 0; clear < 2000; ++clear) ans += "\x1b[2J\x1b[9999BX";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(ans.data()), ans.size());
    for (auto _ : state) {
        ArtPicture picture;
        Report report;
        benchmark::DoNotOptimize(interpret_ansi(bytes, 80, picture, report, ArtEncoding::cp437));
    }
}
BENCHMARK(BM_ClearsOfATallPicture)->Unit(benchmark::kMillisecond);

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
