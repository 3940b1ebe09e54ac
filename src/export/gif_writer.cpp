// The animated GIF of a show, streamed: screens come with their virtual times,
// frame k is the screen standing at 10*k ms, and a frame is written only when
// a different one follows it, with the length it stood (GIF delays are in
// 1/100 s). Only three pictures are ever held: the last written, the pending
// and the one being compared, so memory stays the same however long the show.
#include <gd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "export/export.hpp"
#include "export/export_files.hpp"

static constexpr std::int64_t FrameNs = 10'000'000;  // one GIF frame: 10 ms, 1/100 s
static constexpr std::int64_t MaxDelay = 65535;      // a GIF delay is 16 bits
static constexpr int LoopForever = 0;
static constexpr std::size_t FileBufferBytes = 64 * 1024;

// The first frame showing a screen put at at_ns.
static std::int64_t frame_at(std::int64_t at_ns) { return at_ns <= 0 ? 0 : (at_ns + FrameNs - 1) / FrameNs; }

static void release(GifWriter& writer) {
    if (writer.out != nullptr) writer.out->gd_free(writer.out);
    for (gdImagePtr* image : {&writer.pending, &writer.previous, &writer.scratch}) {
        if (*image != nullptr) gdImageDestroy(*image);
        *image = nullptr;
    }
    writer.out = nullptr;
}

// Records the first failure and removes everything written so far.
static int fail(GifWriter& writer, int error_number) {
    if (writer.error_number != 0) return writer.error_number;
    writer.error_number = error_number;
    release(writer);
    if (writer.file != nullptr) std::fclose(writer.file);
    writer.file = nullptr;
    discard_temp(-1, writer.temp_path);
    return error_number;
}

// The stream's error after a write: the errno of the failing write, if known.
static int stream_error(GifWriter& writer) {
    if (!std::ferror(writer.file)) return 0;
    return errno != 0 ? errno : EIO;
}

// Writes the pending frame with its length, split where it passes the largest
// delay a GIF frame holds; the pending frame becomes the previous one.
static int write_pending(GifWriter& writer) {
    std::int64_t left = writer.pending_frames;
    errno = 0;
    // With the frame before given, libgd stores only the rectangle that changed.
    auto delay = static_cast<int>(std::min(left, MaxDelay));
    gdImageGifAnimAddCtx(writer.pending, writer.out, 0, 0, 0, delay, gdDisposalNone, writer.previous);
    ++writer.frames_written;
    left -= delay;
    if (left > 0) {
        // The rest of a long hold: libgd writes nothing for an unchanged frame,
        // so the continuation is the top left pixel, as it stands.
        gdImagePtr corner = new_picture_image(1, 1);
        if (corner == nullptr) return fail(writer, ENOMEM);
        gdImageSetPixel(corner, 0, 0, gdImageGetPixel(writer.pending, 0, 0));
        for (; left > 0; left -= delay) {
            delay = static_cast<int>(std::min(left, MaxDelay));
            gdImageGifAnimAddCtx(corner, writer.out, 0, 0, 0, delay, gdDisposalNone, nullptr);
            ++writer.frames_written;
        }
        gdImageDestroy(corner);
    }
    if (const int error_number = stream_error(writer)) return fail(writer, error_number);
    gdImagePtr spare = writer.previous;
    writer.previous = writer.pending;
    writer.pending = nullptr;
    if (writer.scratch == nullptr) {
        writer.scratch = spare;
    } else if (spare != nullptr) {
        gdImageDestroy(spare);
    }
    return 0;
}

// The screen put last stands for `frames` more frames.
static int add_frames(GifWriter& writer, std::int64_t frames) {
    // Same cells drawn: the same picture, no need to draw it.
    if (writer.pending != nullptr && std::memcmp(writer.screen, writer.pending_screen, PictureCellBytes) == 0) {
        writer.pending_frames += frames;
        return 0;
    }
    if (writer.scratch == nullptr) writer.scratch = new_picture_image(writer.font_width * PictureColumns, PictureHeight);
    if (writer.scratch == nullptr) return fail(writer, ENOMEM);
    // The cells are already as drawn, so blink mode 0 draws them as they are.
    render_screen_picture(glyph_atlas, writer.screen, 0, writer.font_width, writer.picture);
    fill_picture_image(writer.scratch, writer.picture);
    std::memcpy(writer.pending_screen, writer.screen, PictureCellBytes);
    // Different cells can still draw the same pixels (a blank in another foreground).
    if (writer.pending != nullptr && same_picture_images(writer.scratch, writer.pending)) {
        writer.pending_frames += frames;
        return 0;
    }
    if (writer.pending != nullptr) {
        if (const int error_number = write_pending(writer)) return error_number;
    }
    writer.pending = writer.scratch;
    writer.scratch = nullptr;
    writer.pending_frames = frames;
    return 0;
}

int gif_open(GifWriter& writer, const std::string& path, int font_width) {
    writer.path = path;
    writer.temp_path.clear();
    writer.file = nullptr;
    writer.out = nullptr;
    writer.font_width = font_width;
    writer.error_number = 0;
    writer.has_screen = false;
    writer.screen_frame = 0;
    writer.pending = writer.previous = writer.scratch = nullptr;
    writer.pending_frames = 0;
    writer.frames_written = 0;
    if (font_width != 8 && font_width != 9) {
        writer.error_number = EINVAL;
        return EINVAL;
    }
    if (!build_glyph_atlas()) {
        writer.error_number = ENOMEM;
        return ENOMEM;
    }
    int fd = -1;
    if (const int error_number = create_temp_beside(path, writer.temp_path, fd)) {
        writer.error_number = error_number;
        return error_number;
    }
    writer.file = fdopen(fd, "wb");
    if (writer.file == nullptr) {
        const int error_number = errno;
        close(fd);
        return fail(writer, error_number);
    }
    std::setvbuf(writer.file, nullptr, _IOFBF, FileBufferBytes);
    writer.out = gdNewFileCtx(writer.file);
    // The first image only gives the size and the global colour table: the 16 colours.
    writer.scratch = new_picture_image(font_width * PictureColumns, PictureHeight);
    if (writer.out == nullptr || writer.scratch == nullptr) return fail(writer, ENOMEM);
    errno = 0;
    gdImageGifAnimBeginCtx(writer.scratch, writer.out, 1, LoopForever);
    if (const int error_number = stream_error(writer)) return fail(writer, error_number);
    return 0;
}

int gif_put(GifWriter& writer, const std::uint8_t* cells, int blink_mode, std::int64_t at_ns) {
    if (writer.error_number != 0) return writer.error_number;
    std::int64_t frame = frame_at(at_ns);
    if (writer.has_screen) {
        frame = std::max(frame, writer.screen_frame);
        // A screen replaced within the same 10 ms is never shown.
        if (frame > writer.screen_frame) {
            if (const int error_number = add_frames(writer, frame - writer.screen_frame)) return error_number;
        }
    }
    drawn_cells(cells, blink_mode, writer.screen);
    writer.screen_frame = frame;
    writer.has_screen = true;
    return 0;
}

int gif_finish(GifWriter& writer, std::int64_t end_ns) {
    if (writer.error_number != 0) return writer.error_number;
    if (!writer.has_screen) return fail(writer, EINVAL);
    std::int64_t frames = std::max(frame_at(end_ns), writer.screen_frame) - writer.screen_frame;
    if (frames == 0 && writer.pending == nullptr) frames = 1;
    if (frames > 0) {
        if (const int error_number = add_frames(writer, frames)) return error_number;
    }
    if (const int error_number = write_pending(writer)) return error_number;
    errno = 0;
    gdImageGifAnimEndCtx(writer.out);
    if (std::fflush(writer.file) != 0 || std::ferror(writer.file)) return fail(writer, errno != 0 ? errno : EIO);
    release(writer);
    std::FILE* file = writer.file;
    writer.file = nullptr;
    if (std::fclose(file) != 0) {
        const int error_number = errno;
        writer.error_number = error_number;
        discard_temp(-1, writer.temp_path);
        return error_number;
    }
    if (const int error_number = rename_temp(writer.temp_path, writer.path)) {
        writer.error_number = error_number;
        return error_number;
    }
    // Done: later calls do nothing (gif_abandon must not touch the file now).
    writer.error_number = EALREADY;
    return 0;
}

void gif_abandon(GifWriter& writer) {
    if (writer.error_number == 0) fail(writer, ECANCELED);
}
