// Fuzz target: load_screen_image on any file content, then the first drawing
// of what it loaded: one transition effect onto the screen memory on the
// scripted device, and its frames rendered for the terminal. A load either
// fills the whole image or fails; the effect leaves exactly the image on the
// screen, nothing is written beyond the screen memory, and a frame rendered
// over itself sends nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/scripted/script.hpp"
#include "files/files.hpp"
#include "pc/console.hpp"
#include "pc/frame.hpp"
#include "pc/screen.hpp"
#include "settings/host_options.hpp"
#include "support/fuzz_support.hpp"
#include "transitions/transitions.hpp"
#include "vt/narrow_glyphs.hpp"
#include "vt/renderer.hpp"

namespace {

// The three ways colours are written; the header's bytes choose one.
constexpr ColourMode Modes[] = {ColourMode::truecolor, ColourMode::xterm256, ColourMode::ansi16};

// A terminal whose locale is not UTF-8, with xterm's line-drawing set.
const NarrowGlyphs* xterm_without_utf8() {
    static NarrowGlyphs glyphs;
    static bool made = false;
    if (!made) narrow_glyphs_for("xterm-256color", "ANSI_X3.4-1968", glyphs);
    made = true;
    return &glyphs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* path = scratch_file(data, size);
    static ScreenImage image;
    const int loaded = load_screen_image(path, image);
    check(loaded == (size >= 4007 ? 1 : 0));
    if (loaded == 0) return 0;
    check(std::memcmp(image.data(), data + 7, image.size()) == 0);

    // The 7 header bytes the loader skips choose the blink mode, the effect,
    // the colours and where the screen lies on the terminal.
    reset_pc();
    script_reset();
    VideoBuffer = screen_memory.cells;
    std::memset(screen_memory.guard_before, 0xA5, sizeof screen_memory.guard_before);
    std::memset(screen_memory.guard_after, 0x5A, sizeof screen_memory.guard_after);
    set_blink_mode(data[0] & 1);
    const int effect = data[1] % EffectCount;
    // Only the frame rendered below is kept: one of the effect's steps, the
    // seventh header byte choosing which (the frames before it are counted).
    script.frame_limit = 1 + data[6] % (Effects[effect].waits + 1);
    script.newest_frame_only = true;
    run_effect(effect, image);
    check(std::memcmp(screen_memory.cells, image.data(), image.size()) == 0);
    for (std::uint8_t byte : screen_memory.guard_before) check(byte == 0xA5);
    for (std::uint8_t byte : screen_memory.guard_after) check(byte == 0x5A);

    // The last frame painted on a terminal whose state is not known, then
    // the change to it from one frame in the middle of the effect, in either
    // blink phase, in UTF-8 or not; the same frame again sends nothing.
    const RenderTarget target{Modes[data[2] % 3],
                              data[3] % 40,
                              data[4] % 12,
                              80 + data[3] % 40 * 2,
                              25 + data[4] % 12 * 2,
                              static_cast<Repeat>((data[5] >> 1) % 3),
                              (data[5] & 0x80) != 0 ? xterm_without_utf8() : nullptr};
    const bool hidden = (data[5] & 1) != 0;
    ScreenFrame last = capture_frame(0, hidden);
    TerminalPen pen = UnknownPen;
    static std::string out;  // its storage kept from input to input
    out.clear();
    render_frame(nullptr, last, target, pen, out);
    check(!out.empty());
    if (!script.frames.empty()) {
        ScreenFrame middle = script.frames.back();
        middle.blink_hidden = !hidden;
        out.clear();
        render_frame(&middle, last, target, pen, out);
    }
    // Without UTF-8 nothing but ASCII goes out, and each frame leaves the line-drawing set.
    if (target.narrow != nullptr) {
        for (const char byte : out) check(static_cast<unsigned char>(byte) < 0x80);
        check(pen.in_alternate != 1);
    }
    out.clear();
    render_frame(&last, last, target, pen, out);
    check(out.empty());
    // What the script holds freed now: an input that ends with memory of its
    // own still held sends libFuzzer looking for a leak, at every input.
    script_reset();
    return 0;
}
