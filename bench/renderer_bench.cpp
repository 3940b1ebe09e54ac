// The renderer on a full repaint and on the diffs that a show makes (a text
// window scrolled by a line, a transition's scattered cells, blinking
// cells toggled), in each colour mode, with the bytes sent per changed cell.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "pc/screen.hpp"
#include "settings/host_options.hpp"
#include "vt/renderer.hpp"

namespace {

// The standard fixes this generator's sequence, so a seed gives the same picture on each run and
// byte counts stay comparable.
ScreenFrame picture(unsigned seed) {
    std::mt19937 random(seed);
    ScreenFrame frame{};
    // Runs of the same colours, as drawn pictures have them.
    std::uint8_t attribute = 0x1E;
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
        // A new colour is drawn one time in eight, for runs of about eight cells. The mask keeps
        // bit 7 clear, so no cell blinks until the blink_toggle case sets that bit.
        if (random() % 8 == 0) attribute = static_cast<std::uint8_t>(random() & 0x7F);
        frame.cells[cell * 2] = static_cast<std::uint8_t>(0xB0 + random() % 4);
        frame.cells[cell * 2 + 1] = attribute;
    }
    frame.blink_mode = 1;
    return frame;
}

// A text window of 60 x 12 at column 10, row 6, showing lines from `first`.
void draw_text_window(ScreenFrame& frame, int first) {
    for (int row = 0; row < 12; ++row) {
        const std::string line =
            "Line " + std::to_string(first + row) + " of the document, with some words in it.";
        for (int column = 0; column < 60; ++column) {
            // Counted from zero: the window's first cell is 5 * 80 + 9 = 409. Columns past the end
            // of the line get blanks, so that nothing of an earlier text stays behind.
            const int cell = (5 + row) * 80 + 9 + column;
            frame.cells[cell * 2] = column < static_cast<int>(line.size()) ? line[column] : ' ';
            frame.cells[cell * 2 + 1] = 0x1F;
        }
    }
}

// A cell whose bytes are equal still counts if it blinks and blink_hidden differs. Testing bit 7
// in a alone is enough: were it different in b, the attribute comparison would have counted the
// cell already.
int changed_cells(const ScreenFrame& a, const ScreenFrame& b) {
    int count = 0;
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
        count += a.cells[cell * 2] != b.cells[cell * 2] || a.cells[cell * 2 + 1] != b.cells[cell * 2 + 1] ||
                 ((a.cells[cell * 2 + 1] & 0x80) && a.blink_hidden != b.blink_hidden);
    }
    return count;
}

enum class Diff { full_repaint, window_line_scroll, scattered_cells, blink_toggle, one_cell };

void render(benchmark::State& state, ColourMode mode, Diff diff) {
    ScreenFrame last = picture(1);
    ScreenFrame next = last;
    switch (diff) {
    case Diff::full_repaint:
        break;
    case Diff::window_line_scroll:
        draw_text_window(last, 1);
        // Copied after the window is drawn, so the frames differ only inside it. In eleven of its
        // twelve rows a single digit changes; the row going from 9 to 10 shifts the rest of its
        // text by one column.
        next = last;
        draw_text_window(next, 2);
        break;
    case Diff::scattered_cells: {
        // One step of a dissolve: 40 cells of a new picture.
        const ScreenFrame other = picture(2);
        std::mt19937 random(3);
        for (int i = 0; i < 40; ++i) {
            // The same cell can come up twice, or already match the other picture, so fewer than
            // 40 cells may really change.
            const int cell = static_cast<int>(random() % 2000);
            next.cells[cell * 2] = other.cells[cell * 2];
            next.cells[cell * 2 + 1] = other.cells[cell * 2 + 1];
        }
        break;
    }
    case Diff::blink_toggle:
        for (int cell = 500; cell < 549; ++cell) last.cells[cell * 2 + 1] |= 0x80;
        // Copied once the blink bits are set, so the two frames hold equal cells and blink_hidden
        // is their one difference.
        next = last;
        next.blink_hidden = true;
        break;
    case Diff::one_cell:
        next.cells[1000 * 2] ^= 1;
        break;
    }
    const RenderTarget target = {mode, 20, 5, 120, 35, Repeat::none, nullptr};
    const bool full = diff == Diff::full_repaint;
    // The full repaint's two frames are equal; comparing them would give 0, which is the divisor
    // of bytes_per_changed_cell, so the whole screen is counted instead.
    const int changed = full ? ScreenColumns * ScreenRows : changed_cells(last, next);
    std::string out;
    out.reserve(1 << 16);
    for (auto _ : state) {
        out.clear();
        TerminalPen pen = UnknownPen;
        // render_frame updates the pen, so it is set afresh each time round; otherwise later
        // iterations would start from where the previous one ended.
        if (!full) pen = {10, 30, 7, 0, 0, 0};  // as a previous frame left it
        render_frame(full ? nullptr : &last, next, target, pen, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.counters["changed_cells"] = changed;
    state.counters["bytes_per_changed_cell"] = static_cast<double>(out.size()) / changed;
}

void register_all() {
    const std::pair<ColourMode, const char*> modes[] = {
        {ColourMode::truecolor, "truecolor"}, {ColourMode::xterm256, "256"}, {ColourMode::ansi16, "16"}};
    const std::pair<Diff, const char*> diffs[] = {{Diff::full_repaint, "full_repaint"},
                                                  {Diff::window_line_scroll, "window_line_scroll"},
                                                  {Diff::scattered_cells, "scattered_40_cells"},
                                                  {Diff::blink_toggle, "blink_toggle_49_cells"},
                                                  {Diff::one_cell, "one_cell"}};
    for (const auto& [diff, diff_name] : diffs) {
        for (const auto& [mode, mode_name] : modes) {
            const std::string name = std::string("Renderer/") + diff_name + "/" + mode_name;
            benchmark::RegisterBenchmark(
                name.c_str(), [mode, diff](benchmark::State& state) { render(state, mode, diff); });
        }
    }
}

// Initialising this constant runs register_all before main, so the benchmarks are registered by
// the time main runs them; the comma operator supplies the value 0.
const int registered = (register_all(), 0);

}  // namespace
