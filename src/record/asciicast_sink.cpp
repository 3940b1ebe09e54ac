// The asciicast sink of --record: the show's frames as they are shown, each
// output event written to the file at once, so a recording cut short by a
// signal keeps what came before. A file that fails (a full disk, a pipe
// whose reader left) stops the recording, not the show.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/host.hpp"
#include "record/asciicast_frames.hpp"
#include "record/asciicast_sink.hpp"
#include "settings/host_options.hpp"

struct AsciicastRecording {
    int fd;  // the recording's file, -1 when none is open
    AsciicastFrames frames;
};
// Written by: the sink's routines below.
static AsciicastRecording recording = {-1, {}};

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

static bool asciicast_finish(std::int64_t) {
    if (recording.fd >= 0 && close(recording.fd) != 0) {
        note_record_failure("the recording to %s is incomplete: %s",
                            quoted_name(host_options.record_file).c_str(), std::strerror(errno));
    }
    recording.fd = -1;
    return true;
}

const FrameSink AsciicastSink = {"asciicast", asciicast_start, asciicast_frame, asciicast_finish, nullptr};
