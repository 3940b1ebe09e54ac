// The PNG sink of --png=DIR: the screen as the viewer first waits for the
// reader on the k-th document (a piece of art whole), as DIR/kk-NAME.png,
// NAME the screen image's file name without its extension. DIR is made, parents too, if missing.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "export/export.hpp"
#include "record/export_sinks.hpp"
#include "record/record.hpp"
#include "settings/host_options.hpp"

struct PngExport {
    std::string directory;
    int pictures;      // written so far: the next is number pictures + 1
    int error_number;  // the first failure; nothing more is written after it
};
// Written by: the sink's routines below.
static PngExport png_export;

// Makes the directory and any missing parent; 0 or an errno value.
static int make_directory(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        struct stat status;
        if (stat(part.c_str(), &status) != 0) {
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
        } else if (!S_ISDIR(status.st_mode)) {
            return ENOTDIR;
        }
        if (slash == std::string::npos) return 0;
    }
}

static void fail(const std::string& path, int error_number) {
    png_export.error_number = error_number;
    note_export_failure(path, error_number);
}

static bool png_start(std::int64_t) {
    if (host_options.export_kind != ExportKind::png) return false;
    png_export = PngExport{host_options.export_path, 0, 0};
    while (png_export.directory.size() > 1 && png_export.directory.back() == '/')
        png_export.directory.pop_back();
    if (const int error_number = make_directory(png_export.directory))
        fail(png_export.directory, error_number);
    if (png_export.error_number == 0 && !build_glyph_atlas()) fail(png_export.directory, ENOMEM);
    return true;
}

static void png_frame(const ScreenFrame&) {}

static void png_reader_waits(const ScreenFrame& frame) {
    if (png_export.error_number != 0) return;
    const std::string path =
        png_picture_path(png_export.directory, png_export.pictures + 1, recorded_document);
    // A piece of art is drawn whole, as tall and as wide as it is.
    const int error_number =
        recorded_art.rows > 0
            ? write_art_png(path, recorded_art.cells, recorded_art.width, recorded_art.rows, frame.blink_mode,
                            host_options.font_width)
            : write_screen_png(path, frame.cells.data(), frame.blink_mode, host_options.font_width);
    if (error_number != 0) {
        fail(path, error_number);
        return;
    }
    ++png_export.pictures;
}

static bool png_finish(std::int64_t) { return png_export.error_number == 0; }

const FrameSink PngSink = {"png", png_start, png_frame, png_finish, png_reader_waits};
