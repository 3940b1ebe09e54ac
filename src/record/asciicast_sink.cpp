// The asciicast sink of --record: the show's frames as they are shown, each
// output event written to the file at once (a regular file truncated and
// written as it goes, a device or FIFO written into, through the file
// utilities), so a recording cut short by a signal keeps what came before.
// A file that fails (a full disk, a pipe whose reader left) stops the
// recording, not the show.
#include <signal.h>

#include <cerrno>
#include <string>

#include "host/host.hpp"
#include "io/io.hpp"
#include "record/asciicast_frames.hpp"
#include "record/asciicast_sink.hpp"
#include "settings/host_options.hpp"

struct AsciicastRecording {
    OutputFile output;  // the recording's file, fd -1 when none is open
    AsciicastFrames frames;
};
// Written by: the sink's routines below.
static AsciicastRecording recording;

// The recording stops at its first failure, said once at the end of the run.
static void stop_recording(int failure) {
    note_record_failure("the recording to %s stopped: %s", quoted_name(host_options.record_file).c_str(),
                        io_failure_text(failure).c_str());
    output_discard(recording.output);
}

// Writes all the bytes, or stops the recording. SIGPIPE is blocked around
// the writes, so a reader that has gone away is EPIPE here rather than the
// end of the program, and the SIGPIPE the write raised is taken off before
// it is unblocked.
static void write_event(const std::string& bytes) {
    sigset_t pipe_signal, previous;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipe_signal, &previous);
    if (const int failure = write_all(recording.output.fd, bytes.data(), bytes.size())) {
        if (failure == EPIPE) {
            const timespec now = {0, 0};
            (void)sigtimedwait(&pipe_signal, nullptr, &now);
        }
        stop_recording(failure);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

static bool asciicast_start(std::int64_t start_ns) {
    if (host_options.record_file == nullptr) return false;
    if (const int failure = output_open(recording.output, host_options.record_file, OutputWay::as_it_goes)) {
        note_record_failure("cannot record to %s: %s", quoted_name(host_options.record_file).c_str(),
                            io_failure_text(failure).c_str());
        host_options.record_file = nullptr;
        return false;
    }
    std::string header;
    asciicast_frames_start(recording.frames, start_ns, header);
    write_event(header);
    return true;
}

static void asciicast_frame(const ScreenFrame& frame) {
    std::string event;
    asciicast_frames_add(recording.frames, frame, event);
    if (!event.empty() && recording.output.fd >= 0) write_event(event);
}

static bool asciicast_finish(std::int64_t) {
    if (recording.output.fd >= 0) {
        if (const int failure = output_commit(recording.output))
            note_record_failure("the recording to %s is incomplete: %s",
                                quoted_name(host_options.record_file).c_str(),
                                io_failure_text(failure).c_str());
    }
    return true;
}

const FrameSink AsciicastSink = {"asciicast", asciicast_start, asciicast_frame, asciicast_finish, nullptr};
