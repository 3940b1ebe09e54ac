// The cost of the viewer's passes on the scripted device: idle passes (one
// peek_key each, nothing drawn) and busy ones (a key read and the window
// redrawn), counted per pass over whole calls of run_viewer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devices/scripted/script.hpp"
#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/key_codes.hpp"
#include "run/run.hpp"
#include "viewer/viewer.hpp"

namespace {

constexpr KeyCode Esc = EscKey, Up = UpKey, Down = DownKey;

// A 20-row window of 60 columns over 200 entries, as a document load leaves it.
std::vector<std::string> set_up_document() {
    reset_pc();
    reset_host();
    select_video_buffer();
    window_layout = WindowLayout{.window_rows = 20,
                                 .window_width = 60,
                                 .window_top = 2,
                                 .window_left = 11,
                                 .text_attribute = 0x1E,
                                 .bright_background = 0,
                                 .reserved = 0};
    scroll_interval = 40;
    std::vector<std::string> entries(200);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "line %zu\n", k);
        entries[k] = line;
        entries[k].resize(64, ' ');
        LineTable[k] = entries[k].data();
    }
    line_count = static_cast<std::int16_t>(entries.size());
    current_document = 0;
    return entries;
}

void tear_down_document() {
    for (char*& entry : LineTable) entry = nullptr;
    line_count = 0;
}

}  // namespace

// Idle passes: the script's only key comes after `passes` ticks, each of
// which is one pass that finds no key.
static void BM_ViewerIdlePass(benchmark::State& state) {
    const std::vector<std::string> entries = set_up_document();
    const int passes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        script_reset();
        script_key(Esc, passes * 55);
        state.ResumeTiming();
        benchmark::DoNotOptimize(run_viewer(false));
    }
    state.SetItemsProcessed(state.iterations() * passes);
    tear_down_document();
}
BENCHMARK(BM_ViewerIdlePass)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Busy passes: keys typed ahead, each read in its own pass and followed by
// a redraw of the window.
static void BM_ViewerBusyPass(benchmark::State& state) {
    const std::vector<std::string> entries = set_up_document();
    const int passes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        script_reset();
        for (int k = 0; k < passes; ++k) script_key(k % 2 == 0 ? Down : Up);
        script_key(Esc);
        state.ResumeTiming();
        benchmark::DoNotOptimize(run_viewer(false));
    }
    state.SetItemsProcessed(state.iterations() * passes);
    tear_down_document();
}
BENCHMARK(BM_ViewerBusyPass)->Arg(1000)->Unit(benchmark::kMicrosecond);
