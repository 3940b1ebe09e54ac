// Rendering recorded frames into asciicast lines through the terminal
// renderer, each frame against the one before.
#include "record/asciicast_frames.hpp"

#include <ctime>

#include "pc/pc_clock.hpp"
#include "pc/screen.hpp"
#include "record/asciicast.hpp"
#include "settings/host_options.hpp"

void asciicast_frames_start(AsciicastFrames& frames, std::int64_t start_ns, std::string& out) {
    frames.colours = colour_mode_from_environment(host_options.colours);
    frames.start_ns = start_ns;
    // Makes the first frame render against nullptr, not against a frame left from an earlier
    // recording.
    frames.has_last = false;
    frames.pen = UnknownPen;
    append_asciicast_header(out, static_cast<std::int64_t>(std::time(nullptr)));
}

void asciicast_frames_add(AsciicastFrames& frames, const ScreenFrame& frame, std::string& out) {
    std::string bytes;
    const RenderTarget target = {frames.colours, 0, 0, ScreenColumns, ScreenRows, Repeat::none, nullptr};
    render_frame(frames.has_last ? &frames.last : nullptr, frame, target, frames.pen, bytes);
    // Kept even when no bytes came out, so asciicast_frames_end compares with the latest frame,
    // not the latest event.
    frames.last = frame;
    frames.has_last = true;
    if (bytes.empty()) return;
    // The cast keeps the fraction: a start at 2,000,000,000 ns and a frame at 3,500,000,000 give
    // 1.5 seconds.
    append_asciicast_output(out, static_cast<double>(frame.at_ns - frames.start_ns) / NanosecondsPerSecond,
                            bytes);
}

void asciicast_frames_end(const AsciicastFrames& frames, std::int64_t end_ns, std::string& out) {
    // has_last is tested first because last.at_ns belongs to this recording only once a frame has
    // been added.
    if (!frames.has_last || end_ns <= frames.last.at_ns) return;
    append_asciicast_output(out, static_cast<double>(end_ns - frames.start_ns) / NanosecondsPerSecond, "");
}
