// The asciicast sink: frames rendered as an 80 x 25 terminal would be sent
// them, in the colour mode the terminal device would choose, one output
// event for each frame that changes what such a terminal shows. A file that
// fails (a full disk, a pipe whose reader left) stops the recording, not
// the show.
#include <fcntl.h>
#include <signal.h>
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

// The recording stops at its first failure, said once at the end of the run.
static void stop_recording(const char* what) {
    note_record_failure("the recording to %s stopped: %s", quoted_name(host_options.record_file).c_str(),
                        what);
    close(recording.fd);
    recording.fd = -1;
}

// Writes all the bytes, or stops the recording. SIGPIPE is blocked around
// the writes, so a reader that has gone away is EPIPE here rather than the
// end of the program, and the SIGPIPE the write raised is taken off before
// it is unblocked.
static void write_all(const std::string& bytes) {
    sigset_t pipe_signal, previous;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipe_signal, &previous);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(recording.fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int failure = written < 0 ? errno : ENOSPC;
            if (failure == EPIPE) {
                const timespec now = {0, 0};
                (void)sigtimedwait(&pipe_signal, nullptr, &now);
            }
            stop_recording(std::strerror(failure));
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

static bool asciicast_start(std::int64_t start_ns) {
    if (host_options.record_file == nullptr) return false;
    recording.fd = open(host_options.record_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (recording.fd < 0) {
        note_record_failure("cannot record to %s: %s", quoted_name(host_options.record_file).c_str(),
                            std::strerror(errno));
        host_options.record_file = nullptr;
        return false;
    }
    recording.colours = colour_mode_from_environment(host_options.colours);
    recording.start_ns = start_ns;
    recording.has_last = false;
    recording.pen = UnknownPen;
    std::string header;
    append_asciicast_header(header, static_cast<std::int64_t>(std::time(nullptr)));
    write_all(header);
    return true;
}

static void asciicast_frame(const ScreenFrame& frame) {
    if (recording.fd < 0) return;  // stopped by a failure
    std::string bytes;
    const RenderTarget target = {recording.colours, 0, 0, ScreenColumns};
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
    if (recording.fd >= 0 && close(recording.fd) != 0) {
        note_record_failure("the recording to %s is incomplete: %s",
                            quoted_name(host_options.record_file).c_str(), std::strerror(errno));
    }
    recording.fd = -1;
}

const FrameSink AsciicastSink = {"asciicast", asciicast_start, asciicast_frame, asciicast_finish};
