// The GIF sink of --gif=FILE: every frame put into the streamed GIF writer
// at its virtual time; the last screen stands until the run ends.
#include <cerrno>

#include "export/export.hpp"
#include "record/export_sinks.hpp"
#include "settings/host_options.hpp"

struct GifExport {
    std::int64_t start_ns;
    int error_number;  // the first failure, noted once
};
// Written by: the sink's routines below. The writer holds three pictures
// (some 300 KB), so it lives here rather than on the stack.
static GifExport gif_export;
static GifWriter gif_writer;

static void check(int error_number) {
    if (error_number == 0 || gif_export.error_number != 0) return;
    gif_export.error_number = error_number;
    note_export_failure(host_options.export_path, error_number);
}

static bool gif_start(std::int64_t start_ns) {
    if (host_options.export_kind != ExportKind::gif) return false;
    gif_export = GifExport{start_ns, 0};
    check(gif_open(gif_writer, host_options.export_path, host_options.font_width));
    return true;
}

static void gif_frame(const ScreenFrame& frame) {
    if (gif_export.error_number != 0) return;
    check(gif_put(gif_writer, frame.cells.data(), frame.blink_mode, frame.at_ns - gif_export.start_ns));
}

static bool gif_finish(std::int64_t end_ns) {
    if (gif_export.error_number == 0) check(gif_finish(gif_writer, end_ns - gif_export.start_ns));
    gif_abandon(gif_writer);
    return gif_export.error_number == 0;
}

const FrameSink GifSink = {"gif", gif_start, gif_frame, gif_finish, nullptr};
