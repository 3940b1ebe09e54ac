// The cost of the terminal input decoder: one key as a read brings it (the
// key latency's share), and a long paste of keys and sequences, per key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "devices/terminal/terminal_input.hpp"

namespace {

// Each key alone in its read, decoded to its KeyCode.
void BM_DecodeOneKeyARead(benchmark::State& state) {
    const std::string keys[] = {"q", "\x1b[B", "\x1bOP", "\x1b[15;2~", "\xc2\xb1", "\x1b[49;3u"};
    TerminalInput input = terminal_input_for("xterm-256color");
    InputEvent event;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& key = keys[next++ % std::size(keys)];
        input_push(input, key.data(), key.size());
        benchmark::DoNotOptimize(input_next(input, false, &event));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeOneKeyARead);

// A paste of 100 000 keys, letters and cursor keys, in reads of 256 bytes.
void BM_DecodePaste(benchmark::State& state) {
    std::string paste;
    for (int i = 0; i < 100'000; ++i) paste += i % 10 == 9 ? "\x1b[B" : "q";
    for (auto _ : state) {
        TerminalInput input = terminal_input_for("xterm-256color");
        InputEvent event;
        int keys = 0;
        for (std::size_t at = 0; at < paste.size(); at += 256) {
            input_push(input, paste.data() + at, std::min<std::size_t>(256, paste.size() - at));
            while (input_next(input, false, &event) == InputResult::event) ++keys;
        }
        benchmark::DoNotOptimize(keys);
    }
    state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_DecodePaste)->Unit(benchmark::kMillisecond);

}  // namespace
