// The asciicast sink of --record: the show's frames as they are shown, each
// output event written to the file at once, so a recording cut short by a
// signal keeps what came before.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/host.hpp"
#include "record/asciicast_frames.hpp"
#include "record/asciicast_sink.hpp"

struct AsciicastRecording {
    int fd;  // the recording's file, -1 when none is open
    AsciicastFrames frames;
};
// Written by: the sink's routines below.
static AsciicastRecording recording = {-1, {}};

static void write_all(const std::string& bytes) { (void)!write(recording.fd, bytes.data(), bytes.size()); }

static bool asciicast_start(std::int64_t start_ns) {
    if (host_options.record_file == nullptr) return false;
    recording.fd = open(host_options.record_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (recording.fd < 0) {
        note_diagnostic("cannot record to %s: %s", quoted_name(host_options.record_file).c_str(),
                        std::strerror(errno));
        host_options.record_file = nullptr;
        return false;
    }
    std::string header;
    asciicast_frames_start(recording.frames, start_ns, header);
    write_all(header);
    return true;
}

static void asciicast_frame(const ScreenFrame& frame) {
    std::string event;
    asciicast_frames_add(recording.frames, frame, event);
    if (!event.empty()) write_all(event);
}

static bool asciicast_finish() {
    if (recording.fd >= 0) close(recording.fd);
    recording.fd = -1;
    return true;
}

const FrameSink AsciicastSink = {"asciicast", asciicast_start, asciicast_frame, asciicast_finish, nullptr};
