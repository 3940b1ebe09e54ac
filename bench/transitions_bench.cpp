// The cost of the transitions' copying: building SweepOrder, and one whole
// run of each effect on the scripted device, whose waits are virtual, so
// the time is the copying and the device's keeping of each frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "devices/scripted/script.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/screen.hpp"
#include "transitions/transitions.hpp"

static void BM_BuildSweepOrder(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(build_sweep_order());
}
BENCHMARK(BM_BuildSweepOrder);

static void BM_Effect(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    ScreenImage image, old;
    for (int i = 0; i < ScreenBytes; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7);
        old[i] = static_cast<std::uint8_t>(~(i * 7));
    }
    reset_pc();
    reset_host();
    script_reset();
    VideoBuffer = screen_memory.cells;
    for (auto _ : state) {
        // The record is emptied but keeps its memory, so that the run does
        // not pay for fresh pages of frames; the clock starts again.
        state.PauseTiming();
        script.clock.now_ns = 0;
        script.frames.clear();
        script.frames_kept = 0;
        script.waits.clear();
        std::memcpy(screen_memory.cells, old.data(), ScreenBytes);
        state.ResumeTiming();
        run_effect(effect, image);
        benchmark::ClobberMemory();
    }
    state.SetLabel(Effects[effect].name);
    state.counters["waits"] = Effects[effect].waits;
}
BENCHMARK(BM_Effect)->DenseRange(0, EffectCount - 1)->ArgName("effect");
