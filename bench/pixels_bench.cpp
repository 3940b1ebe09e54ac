// The pixel painters' cost: the bytes kitty's graphics and sixel take for
// each effect's whole transition over the sample deck and for a page of the
// sample's long text, and the time painting them takes against the
// effect's waiting, on an 80 x 25 terminal of 8 x 16 pixel cells (one VGA
// pixel a pixel) and on one twice as large each way (four).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/scripted/script.hpp"
#include "devices/terminal/painter.hpp"
#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "transitions/transitions.hpp"
#include "viewer/viewer.hpp"

namespace {

constexpr const char* DeckImages[] = {"samples/1TITLE.DEB", "samples/2PALETTE.DEB", "samples/3NIGHT.DEB"};
constexpr int DeckSize = 3;

// The painters, by the benchmark's second argument.
const Painter* const Painters[] = {&KittyPainter, &SixelPainter};

// The terminal by the third: 80 x 25 cells of 8 x 16 (26 rows for sixel,
// which keeps the last row free), or 160 x 50 (52).
PaintTarget target_of(int painter, int size) {
    const int columns = size == 0 ? 80 : 160, rows = (size == 0 ? 25 : 50) + (painter == 1 ? size + 1 : 0);
    return {ColourMode::truecolor, Repeat::none, nullptr, columns, rows, -1, columns * 8, rows * 16, 8, 0, 0};
}

ScreenFrame frame_now() { return capture_frame(0, false); }

struct Transition {
    ScreenFrame old_picture;
    std::vector<ScreenFrame> frames;
    long waiting_ms;
};

std::vector<Transition> record_transitions(int effect) {
    std::vector<ScreenImage> deck(DeckSize);
    for (int k = 0; k < DeckSize; ++k) {
        const std::string path = std::string(KORVEX_SOURCE_DIR) + "/" + DeckImages[k];
        if (load_screen_image(path.c_str(), deck[k]) != 1) std::abort();
    }
    std::vector<Transition> transitions;
    for (int k = 0; k < DeckSize; ++k) {
        reset_pc();
        reset_host();
        script_reset();
        VideoBuffer = screen_memory.cells;
        std::memcpy(screen_memory.cells, deck[(k + DeckSize - 1) % DeckSize].data(), ScreenBytes);
        Transition transition{frame_now(), {}, 0};
        run_effect(effect, deck[k]);
        device_show();
        transition.frames = script.frames;
        for (const ScriptedWait& wait : script.waits) transition.waiting_ms += wait.milliseconds;
        transitions.push_back(std::move(transition));
    }
    return transitions;
}

}  // namespace

// Per iteration the effect's three transitions of the deck; the counters
// are per transition: `bytes` sent, `frames`, `pct_wait` (painting's time as
// a percentage of the effect's waiting).
static void BM_PaintEffectPixels(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    const Painter& painter = *Painters[state.range(1)];
    const PaintTarget target = target_of(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    const std::vector<Transition> transitions = record_transitions(effect);
    std::string out;
    long bytes = 0, frames = 0, waiting_ms = 0;
    for (const Transition& transition : transitions) {
        waiting_ms += transition.waiting_ms;
        frames += static_cast<long>(transition.frames.size());
    }
    double seconds = 0;
    for (auto _ : state) {
        bytes = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const Transition& transition : transitions) {
            TerminalPen pen = UnknownPen;
            out.clear();
            painter.paint(nullptr, transition.old_picture, target, pen, out);  // as shown before
            const ScreenFrame* last = &transition.old_picture;
            for (const ScreenFrame& frame : transition.frames) {
                out.clear();
                painter.paint(last, frame, target, pen, out);
                bytes += static_cast<long>(out.size());
                last = &frame;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["bytes"] = static_cast<double>(bytes) / DeckSize;
    state.counters["frames"] = static_cast<double>(frames) / DeckSize;
    state.counters["pct_wait"] = 100.0 * seconds / static_cast<double>(state.iterations()) /
                                 (static_cast<double>(waiting_ms) / 1000.0);
}
BENCHMARK(BM_PaintEffectPixels)
    ->ArgNames({"effect", "painter", "size"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, EffectCount - 1, 1), {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A page down in the sample's long text (its window, 9 rows of 52), and
// for comparison the whole screen painted afresh: bytes per frame.
static void BM_PaintPageScrollPixels(benchmark::State& state) {
    const Painter& painter = *Painters[state.range(0)];
    const PaintTarget target = target_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    reset_pc();
    VideoBuffer = screen_memory.cells;
    ScreenImage image;
    const std::string base = std::string(KORVEX_SOURCE_DIR) + "/samples/3NIGHT.DE";
    if (load_screen_image((base + "B").c_str(), image) != 1 || load_text_document((base + "T").c_str()) != 1)
        std::abort();
    std::memcpy(screen_memory.cells, image.data(), ScreenBytes);
    draw_window(0);
    const ScreenFrame first = frame_now();
    draw_window(static_cast<std::int16_t>(window_layout.window_rows));
    const ScreenFrame next = frame_now();
    release_line_table();
    std::string out;
    long bytes = 0, whole = 0;
    for (auto _ : state) {
        TerminalPen pen = UnknownPen;
        out.clear();
        painter.paint(nullptr, first, target, pen, out);
        whole = static_cast<long>(out.size());
        out.clear();
        painter.paint(&first, next, target, pen, out);
        bytes = static_cast<long>(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["whole_screen_bytes"] = static_cast<double>(whole);
}
BENCHMARK(BM_PaintPageScrollPixels)->ArgNames({"painter", "size"})->ArgsProduct({{0, 1}, {0, 1}});
