// Benchmarks of the text document: loading a 4000-line text into the line
// table, and drawing a window that covers the whole screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/files.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"
#include "viewer/viewer.hpp"

// A text document of `lines` lines of about 60 characters in a window of
// 24 rows by 80 columns, written to a temporary file; gives its path.
static std::string write_document(int lines) {
    char path[] = "/tmp/korvex-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) std::abort();
    std::string text = "24,80,1,1,31,0,0\r\n";
    for (int n = 0; n < lines; ++n) {
        text += "Line " + std::to_string(n) + " of the benchmark text, with some words to fill it.\r\n";
    }
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    close(fd);
    return path;
}

static void BM_LoadTextDocument4000Lines(benchmark::State& state) {
    const std::string path = write_document(4000);
    for (auto _ : state) {
        if (load_text_document(path.c_str()) != 1) std::abort();
        benchmark::DoNotOptimize(LineTable[line_count - 1]);
        release_line_table();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadTextDocument4000Lines);

static void BM_DrawFullScreenWindow(benchmark::State& state) {
    const std::string path = write_document(4000);
    if (load_text_document(path.c_str()) != 1) std::abort();
    VideoBuffer = screen_memory.cells;
    std::int16_t top_line = 0;
    for (auto _ : state) {
        draw_window(top_line);
        benchmark::DoNotOptimize(screen_memory.cells[0]);
        top_line = static_cast<std::int16_t>((top_line + 1) % 3000);
    }
    release_line_table();
    std::remove(path.c_str());
}
BENCHMARK(BM_DrawFullScreenWindow);
