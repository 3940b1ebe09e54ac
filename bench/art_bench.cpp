// --art's measured steps: a piece of 10 000 rows opened (its .ANS read into
// cells, as the art show does for each piece), and one view of it drawn at
// a row (what a key that scrolls does before the frame goes out); art saved
// by a terminal read by a terminal's rules, with 24-bit colours.
#include <benchmark/benchmark.h>

#include "convert/convert.hpp"
#include "files/art_piece.hpp"
#include "viewer/art_viewer.hpp"

static std::string ten_thousand_row_ans(bool true_colour) {
    std::string ans;
    for (int row = 0; row < 10000; ++row) {
        for (int column = 0; column < 80; column += 8) {
            if (true_colour)
                ans += "\x1b[38;2;" + std::to_string(row % 256) + ";" + std::to_string(column * 3) + ";90m";
            else
                ans += "\x1b[" + std::to_string(30 + (row + column) % 8) + ";" +
                       std::to_string(40 + column % 8) + "m";
            ans += "\xdb\xb2\xb1\xb0";
        }
        ans += "\x1b[0m\r\n";
    }
    return ans;
}

static void BM_ArtOpen10000Rows(benchmark::State& state, const std::string& ans, AnsiRules rules) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(ans.data()), ans.size());
    for (auto _ : state) {
        ArtPicture picture;
        ArtInfo info;
        Report report;
        benchmark::DoNotOptimize(
            read_art(bytes, FileKind::ansi, picture, info, report, ArtEncoding::cp437, rules));
    }
    state.counters["bytes"] = static_cast<double>(ans.size());
}
BENCHMARK_CAPTURE(BM_ArtOpen10000Rows, dos, ten_thousand_row_ans(false), AnsiRules::dos)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArtOpen10000Rows, terminal_24bit, ten_thousand_row_ans(true), AnsiRules::terminal)
    ->Unit(benchmark::kMillisecond);

static void BM_ArtViewAtARow(benchmark::State& state) {
    ArtPiece piece;
    piece.rows = 10000;
    piece.cells.assign(static_cast<std::size_t>(piece.rows) * 80 * 2, 0xB1);
    std::uint8_t screen[4000];
    int row = 0;
    for (auto _ : state) {
        draw_art_view(piece, row, 0, screen);
        benchmark::DoNotOptimize(screen);
        row = (row + 1) % last_art_row(piece);
    }
}
BENCHMARK(BM_ArtViewAtARow);
