// The animated GIF of a show, streamed: screens come with their virtual times,
// frame k is the screen standing at 10*k ms, and a frame is written, holding
// only the rectangle that changed, when a different one follows it, with the
// length it stood (GIF delays are in 1/100 s). Three pictures at most are held
// (last written, pending, being compared): memory stays flat however long the show.
#include <gd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "export/export.hpp"
#include "export/export_files.hpp"

static constexpr std::int64_t FrameNs = 10'000'000;  // one GIF frame: 10 ms, 1/100 s
static constexpr std::int64_t MaxDelay = 65535;      // a GIF delay is 16 bits
// Browsers play a delay of 0 or 1 hundredths as 10 hundredths: no frame is
// written shorter than this, a shorter one is merged into the next.
static constexpr std::int64_t MinDelay = 2;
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
    // The stream owns the output's descriptor: closed with it.
    if (writer.file != nullptr) {
        std::fclose(writer.file);
        writer.output.fd = -1;
    }
    writer.file = nullptr;
    output_discard(writer.output);
    return error_number;
}

// The stream's error after a write: the errno of the failing write, if known.
static int stream_error(GifWriter& writer) {
    if (!std::ferror(writer.file)) return 0;
    return errno != 0 ? errno : EIO;
}

// The colour index that marks a pixel unchanged since the frame before: the
// GIF's colour table holds the 16 colours and this one, transparent in frames.
static constexpr int Unchanged = 16;

// A palette image of the GIF's 17 colours; null when out of memory.
static gdImagePtr new_frame_image(int width, int height) {
    gdImagePtr image = new_picture_image(width, height);
    if (image != nullptr) gdImageColorAllocate(image, 0, 0, 0);
    return image;
}

// The rectangle of pixels where two pictures differ; false when they are equal.
static bool changed_rectangle(const gdImageStruct* now, const gdImageStruct* before, int& left, int& top,
                              int& right, int& bottom) {
    const int width = now->sx;
    top = -1;
    left = width;
    right = -1;
    for (int y = 0; y < now->sy; ++y) {
        const unsigned char* a = now->pixels[y];
        const unsigned char* b = before->pixels[y];
        if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (a[x] == b[x]) ++x;
        left = std::min(left, x);
        x = width - 1;
        while (a[x] == b[x]) --x;
        right = std::max(right, x);
    }
    return top >= 0;
}

// Writes one GIF frame: the rectangle that changed since the frame written
// before (all of it for the first), unchanged pixels in it transparent so that
// they cost next to nothing. libgd could find the rectangle itself, pixel by
// pixel through calls; finding it with memcmp is some ten times faster.
static bool write_change(GifWriter& writer, const gdImageStruct* now, const gdImageStruct* before,
                         int delay) {
    int left = 0, top = 0, right = now->sx - 1, bottom = now->sy - 1;
    if (before != nullptr && !changed_rectangle(now, before, left, top, right, bottom)) {
        left = right = top = bottom = 0;  // nothing changed: one transparent pixel
    }
    gdImagePtr frame = new_frame_image(right - left + 1, bottom - top + 1);
    if (frame == nullptr) return false;
    for (int y = top; y <= bottom; ++y) {
        unsigned char* out = frame->pixels[y - top];
        const unsigned char* a = now->pixels[y];
        if (before == nullptr) {
            std::memcpy(out, a + left, static_cast<std::size_t>(right - left + 1));
            continue;
        }
        const unsigned char* b = before->pixels[y];
        for (int x = left; x <= right; ++x) out[x - left] = a[x] == b[x] ? Unchanged : a[x];
    }
    if (before != nullptr) gdImageColorTransparent(frame, Unchanged);
    gdImageGifAnimAddCtx(frame, writer.out, 0, left, top, delay, gdDisposalNone, nullptr);
    gdImageDestroy(frame);
    ++writer.frames_written;
    return true;
}

// Writes the pending frame with its length, split where it passes the largest
// delay a GIF frame holds (never leaving a piece shorter than MinDelay); the
// pending frame becomes the previous one. Only the show's very last frame can
// be shorter than MinDelay here, and it is written MinDelay long.
static int write_pending(GifWriter& writer) {
    errno = 0;
    std::int64_t left = std::max(writer.pending_frames, MinDelay);
    for (const gdImageStruct* before = writer.previous; left > 0; before = writer.pending) {
        std::int64_t piece = std::min(left, MaxDelay);
        if (left - piece > 0 && left - piece < MinDelay) piece -= MinDelay;
        const auto delay = static_cast<int>(piece);
        if (!write_change(writer, writer.pending, before, delay)) return fail(writer, ENOMEM);
        left -= delay;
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
    if (writer.pending != nullptr &&
        std::memcmp(writer.screen, writer.pending_screen, PictureCellBytes) == 0) {
        writer.pending_frames += frames;
        return 0;
    }
    if (writer.scratch == nullptr)
        writer.scratch = new_picture_image(writer.font_width * PictureColumns, PictureHeight);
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
    std::int64_t length = frames;
    if (writer.pending != nullptr && writer.pending_frames < MinDelay) {
        // Too short for a browser to play: the later screen takes its time,
        // and the shorter one's image is the next to draw into.
        length += writer.pending_frames;
        std::swap(writer.pending, writer.scratch);
    } else {
        if (writer.pending != nullptr) {
            if (const int error_number = write_pending(writer)) return error_number;
        }
        writer.pending = writer.scratch;
        writer.scratch = nullptr;
    }
    writer.pending_frames = length;
    return 0;
}

int gif_open(GifWriter& writer, const std::string& path, int font_width) {
    writer.output = OutputFile{};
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
    if (const int error_number = output_open(writer.output, path)) {
        writer.error_number = error_number;
        return error_number;
    }
    writer.file = fdopen(writer.output.fd, "wb");
    if (writer.file == nullptr) return fail(writer, errno);
    std::setvbuf(writer.file, nullptr, _IOFBF, FileBufferBytes);
    writer.out = gdNewFileCtx(writer.file);
    // The first image only gives the size and the global colour table.
    writer.scratch = new_frame_image(font_width * PictureColumns, PictureHeight);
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
    if (std::fflush(writer.file) != 0 || std::ferror(writer.file))
        return fail(writer, errno != 0 ? errno : EIO);
    release(writer);
    std::FILE* file = writer.file;
    writer.file = nullptr;
    // close can be the first to report a full disk (network file systems).
    const int closed = std::fclose(file) == 0 ? 0 : errno;
    writer.output.fd = -1;
    if (closed != 0) {
        writer.error_number = closed;
        output_discard(writer.output);
        return closed;
    }
    if (const int error_number = output_commit(writer.output)) {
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
