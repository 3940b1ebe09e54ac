// The terminal renderer's cost over whole transitions: each effect run on the
// scripted device with the sample deck's pictures, and its frames rendered
// one after the other as the terminal device would send them, in each colour mode.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/scripted/script.hpp"
#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "run/run.hpp"
#include "settings/host_options.hpp"
#include "transitions/transitions.hpp"
#include "vt/renderer.hpp"

namespace {

// The pictures of the sample deck, in the order of the show.
constexpr const char* DeckImages[] = {
    "samples/1TITLE.DEB",
    "samples/2PALETTE.DEB",
    "samples/3NIGHT.DEB",
};
constexpr int DeckSize = sizeof DeckImages / sizeof DeckImages[0];

// The colour modes, by the benchmark's second argument.
constexpr ColourMode Modes[] = {
    ColourMode::truecolor,  // 0: 24-bit
    ColourMode::xterm256,   // 1: 256 colours
    ColourMode::ansi16,     // 2: 16 colours
};

// REP's use, by the benchmark's third argument.
constexpr Repeat Repeats[] = {
    Repeat::none,             // 0: no REP (tmux-256color, screen, the Linux console)
    Repeat::one_byte_glyphs,  // 1: tmux before 3.5 with a TERM that has REP
    Repeat::every_glyph,      // 2: xterm, VTE, kitty, alacritty, tmux 3.5
};

// One transition as the terminal sees it: the old picture already shown,
// then every frame of the effect; the milliseconds it waited; and the
// cells that differ from one frame to the next, summed over the frames.
struct Transition {
    ScreenFrame old_picture;
    std::vector<ScreenFrame> frames;
    long waiting_ms;
    long changed_cells;
};

ScreenFrame frame_of(const std::uint8_t* cells, int blink_mode) {
    ScreenFrame frame{};
    std::memcpy(frame.cells.data(), cells, ScreenBytes);
    frame.blink_mode = blink_mode;
    frame.blink_hidden = false;
    frame.cursor_visible = false;  // the program hides the cursor at start-up
    frame.cursor_column = 1;
    frame.cursor_row = 1;
    return frame;
}

long changed_cells(const ScreenFrame& last, const ScreenFrame& next) {
    long changed = 0;
    for (int cell = 0; cell < ScreenCells; ++cell) {
        changed += std::memcmp(&last.cells[cell * 2], &next.cells[cell * 2], 2) != 0;
    }
    return changed;
}

// A picture of the deck and the blink mode its text document asks for.
struct DeckPicture {
    ScreenImage image;
    int blink_mode;
};

std::vector<DeckPicture> load_deck() {
    std::vector<DeckPicture> deck(DeckSize);
    for (int k = 0; k < DeckSize; ++k) {
        std::string path = std::string(KORVEX_SOURCE_DIR) + "/" + DeckImages[k];
        if (load_screen_image(path.c_str(), deck[k].image) != 1) std::abort();
        path.replace(path.size() - 1, 1, "T");  // the text document: .DET
        if (load_text_document(path.c_str()) != 1) std::abort();
        deck[k].blink_mode = window_layout.bright_background != 0 ? 0 : 1;
        release_line_table();
    }
    return deck;
}

// The effect run once over each picture of the deck, the one before it
// (round the deck) being the old picture.
std::vector<Transition> record_transitions(int effect) {
    static const std::vector<DeckPicture> deck = load_deck();
    std::vector<Transition> transitions;
    for (int k = 0; k < DeckSize; ++k) {
        reset_pc();
        reset_host();
        script_reset();
        VideoBuffer = screen_memory.cells;
        set_blink_mode(deck[k].blink_mode);
        const ScreenImage& old = deck[(k + DeckSize - 1) % DeckSize].image;
        std::memcpy(screen_memory.cells, old.data(), ScreenBytes);
        run_effect(effect, deck[k].image);
        // The clock sweep's last cells come after its last wait: the
        // viewer's first look at the keyboard shows them.
        device_show();

        Transition transition{frame_of(old.data(), console.blink_enabled), {}, 0, 0};
        for (const ScreenFrame& shown : script.frames) {
            transition.frames.push_back(frame_of(shown.cells.data(), shown.blink_mode));
        }
        for (const ScriptedWait& wait : script.waits) transition.waiting_ms += wait.milliseconds;
        const ScreenFrame* last = &transition.old_picture;
        for (const ScreenFrame& frame : transition.frames) {
            transition.changed_cells += changed_cells(*last, frame);
            last = &frame;
        }
        transitions.push_back(std::move(transition));
    }
    return transitions;
}

// Renders the transition's frames in turn; gives the bytes sent.
long render_transition(const Transition& transition, const RenderTarget& target, const TerminalPen& start,
                       std::string& out) {
    TerminalPen pen = start;
    long bytes = 0;
    const ScreenFrame* last = &transition.old_picture;
    for (const ScreenFrame& frame : transition.frames) {
        out.clear();
        render_frame(last, frame, target, pen, out);
        bytes += static_cast<long>(out.size());
        last = &frame;
    }
    return bytes;
}

// Where a transition's bytes go: synchronized-output brackets and cursor
// hiding, cursor moves and the terminal's own moves (lines and characters
// inserted and deleted), colour changes; the rest are glyphs and REP.
struct ByteShares {
    long modes, moves, colours, glyphs;
};

void add_shares(const std::string& out, ByteShares& shares) {
    for (std::size_t i = 0; i < out.size();) {
        if (out[i] == '\r' || out[i] == '\n') {
            ++shares.moves;
            ++i;
            continue;
        }
        if (out[i] != '\x1b' || i + 1 >= out.size() || out[i + 1] != '[') {
            ++shares.glyphs;
            ++i;
            continue;
        }
        std::size_t end = i + 2;
        while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) ++end;
        const long length = static_cast<long>(end + 1 - i);
        if (out[i + 2] == '?')
            shares.modes += length;
        else if (out[end] == 'm')
            shares.colours += length;
        else if (out[end] == 'b')
            shares.glyphs += length;  // REP: the glyph written again
        else
            shares.moves += length;
        i = end + 1;
    }
}

// The byte shares of rendering the transition's frames in turn.
void share_transition(const Transition& transition, const RenderTarget& target, const TerminalPen& start,
                      ByteShares& shares) {
    TerminalPen pen = start;
    std::string out;
    const ScreenFrame* last = &transition.old_picture;
    for (const ScreenFrame& frame : transition.frames) {
        out.clear();
        render_frame(last, frame, target, pen, out);
        add_shares(out, shares);
        last = &frame;
    }
}

}  // namespace

// Per iteration: the effect's three transitions of the deck, rendered on an
// 80 x 25 terminal. Counters are per transition: frames, bytes sent, bytes per
// changed cell, and the render time as a percentage of the effect's waiting.
static void BM_RenderEffect(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    const RenderTarget target = {Modes[state.range(1)],   0,      0, ScreenColumns, ScreenRows,
                                 Repeats[state.range(2)], nullptr};
    const std::vector<Transition> transitions = record_transitions(effect);

    // The pen as painting each old picture whole leaves it.
    std::vector<TerminalPen> pens;
    std::string out;
    out.reserve(64 * 1024);
    long frames = 0, waiting_ms = 0, changed = 0;
    for (const Transition& transition : transitions) {
        TerminalPen pen = UnknownPen;
        out.clear();
        render_frame(nullptr, transition.old_picture, target, pen, out);
        pens.push_back(pen);
        frames += static_cast<long>(transition.frames.size());
        waiting_ms += transition.waiting_ms;
        changed += transition.changed_cells;
    }

    long bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bytes = 0;
        for (std::size_t k = 0; k < transitions.size(); ++k) {
            bytes += render_transition(transitions[k], target, pens[k], out);
        }
        benchmark::DoNotOptimize(bytes);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    // Where the bytes go, and what one frame from the old picture straight to
    // the new one would cost, for comparison.
    ByteShares shares{};
    long repaint_bytes = 0, changed_cells_at_once = 0;
    for (std::size_t k = 0; k < transitions.size(); ++k) {
        share_transition(transitions[k], target, pens[k], shares);
        TerminalPen pen = pens[k];
        out.clear();
        render_frame(&transitions[k].old_picture, transitions[k].frames.back(), target, pen, out);
        repaint_bytes += static_cast<long>(out.size());
        changed_cells_at_once += changed_cells(transitions[k].old_picture, transitions[k].frames.back());
    }

    const double count = static_cast<double>(transitions.size());
    state.counters["frames"] = static_cast<double>(frames) / count;
    state.counters["bytes"] = static_cast<double>(bytes) / count;
    state.counters["changed"] = static_cast<double>(changed) / count;
    state.counters["B/cell"] = static_cast<double>(bytes) / static_cast<double>(changed);
    state.counters["modes"] = static_cast<double>(shares.modes) / count;
    state.counters["moves"] = static_cast<double>(shares.moves) / count;
    state.counters["colours"] = static_cast<double>(shares.colours) / count;
    state.counters["glyphs"] = static_cast<double>(shares.glyphs) / count;
    state.counters["at_once_B/cell"] =
        static_cast<double>(repaint_bytes) / static_cast<double>(changed_cells_at_once);
    state.counters["wait_ms"] = static_cast<double>(waiting_ms) / count;
    // The render time of one iteration over its waiting time, in percent.
    const double seconds = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["pct_wait"] = 100.0 * seconds / (static_cast<double>(waiting_ms) / 1000.0);
}
BENCHMARK(BM_RenderEffect)
    ->ArgsProduct({benchmark::CreateDenseRange(0, EffectCount - 1, 1), {0, 1, 2}, {0, 1, 2}})
    ->ArgNames({"effect", "mode", "rep"})
    ->Unit(benchmark::kMicrosecond);
