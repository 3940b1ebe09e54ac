// The asciicast sink: frames rendered as an 80 x 25 terminal would be sent
// them, in the colour mode the terminal device would choose, one output
// event for each frame that changes what such a terminal shows.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "devices/terminal/colours.hpp"
#include "devices/terminal/renderer.hpp"
#include "host/host.hpp"
#include "pc/pc_clock.hpp"
#include "pc/screen.hpp"
#include "record/asciicast.hpp"
#include "record/asciicast_sink.hpp"

struct AsciicastRecording {
    int fd;  // the recording's file, -1 when none is open
    std::int64_t start_ns;
    ColourMode colours;
    bool has_last;
    ScreenFrame last;
    TerminalPen pen;
};
// Written by: the sink's routines below.
static AsciicastRecording recording = {-1, 0, ColourMode::ansi16, false, {}, UnknownPen};

static void write_all(const std::string& bytes) { (void)!write(recording.fd, bytes.data(), bytes.size()); }

static bool asciicast_start(std::int64_t start_ns) {
    if (host_options.record_file == nullptr) return false;
    recording.fd = open(host_options.record_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (recording.fd < 0) {
        note_diagnostic("cannot record to %s: %s", host_options.record_file, std::strerror(errno));
        host_options.record_file = nullptr;
        return false;
    }
    const char* term = std::getenv("TERM");
    recording.colours =
        choose_colour_mode(host_options.colours, std::getenv("COLORTERM"), term, terminfo_colours(term));
    recording.start_ns = start_ns;
    recording.has_last = false;
    recording.pen = UnknownPen;
    std::string header;
    append_asciicast_header(header, static_cast<std::int64_t>(std::time(nullptr)));
    write_all(header);
    return true;
}

static void asciicast_frame(const ScreenFrame& frame) {
    std::string bytes;
    const RenderTarget target = {recording.colours, 0, 0, ScreenColumns, ScreenRows, false};
    render_frame(recording.has_last ? &recording.last : nullptr, frame, target, recording.pen, bytes);
    recording.last = frame;
    recording.has_last = true;
    if (bytes.empty()) return;
    std::string event;
    append_asciicast_output(
        event, static_cast<double>(frame.at_ns - recording.start_ns) / NanosecondsPerSecond, bytes);
    write_all(event);
}

static void asciicast_finish() {
    if (recording.fd >= 0) close(recording.fd);
    recording.fd = -1;
}

const FrameSink AsciicastSink = {"asciicast", asciicast_start, asciicast_frame, asciicast_finish};
