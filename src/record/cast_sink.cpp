// The asciicast sink of --cast=FILE: the recording --record makes, written
// as every export is (src/io/): by a temporary name beside FILE, renamed
// over it when complete, so a failure (no room, no right) never leaves half
// a recording; into a device or FIFO as it is; "-" to standard output.
#include <string>

#include "io/io.hpp"
#include "record/asciicast_frames.hpp"
#include "record/export_sinks.hpp"
#include "settings/host_options.hpp"

struct CastExport {
    OutputFile output;  // fd -1 when none is open
    int error_number;   // the first failure, noted once
    AsciicastFrames frames;
};
// Written by: the sink's routines below.
static CastExport cast_export = {{}, 0, {}};

static void fail(int error_number) {
    if (cast_export.error_number != 0) return;
    cast_export.error_number = error_number;
    note_export_failure(host_options.export_path, error_number);
    output_discard(cast_export.output);
}

static void write_out(const std::string& bytes) {
    if (cast_export.output.fd < 0 || bytes.empty()) return;
    if (const int error_number = write_all(cast_export.output.fd, bytes.data(), bytes.size()))
        fail(error_number);
}

static bool cast_start(std::int64_t start_ns) {
    if (host_options.export_kind != ExportKind::cast) return false;
    cast_export.error_number = 0;
    if (const int error_number = output_open(cast_export.output, host_options.export_path)) {
        fail(error_number);
        return true;
    }
    std::string header;
    asciicast_frames_start(cast_export.frames, start_ns, header);
    write_out(header);
    return true;
}

static void cast_frame(const ScreenFrame& frame) {
    if (cast_export.output.fd < 0) return;
    std::string event;
    asciicast_frames_add(cast_export.frames, frame, event);
    write_out(event);
}

static bool cast_finish(std::int64_t end_ns) {
    std::string event;
    asciicast_frames_end(cast_export.frames, end_ns, event);
    write_out(event);
    if (cast_export.output.fd >= 0) {
        if (const int error_number = output_commit(cast_export.output)) fail(error_number);
    }
    return cast_export.error_number == 0;
}

const FrameSink CastSink = {"cast", cast_start, cast_frame, cast_finish, nullptr};
