// Screens to image files: the glyph atlas drawn once by libansilove (also the
// browser player's glyphs, through tools/glyph_atlas), one screen as a PNG, a
// show as a streamed animated GIF. Every writer writes its file as the file
// utilities do (src/io/: a temporary name renamed when complete, a device or
// FIFO written into); failures are errno values or the utilities' (0: written).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "export/picture.hpp"
#include "io/io.hpp"

struct gdImageStruct;
struct gdIOCtx;

// The atlas of both font widths, built by build_glyph_atlas from libansilove's
// own drawing of the 256 characters.
extern GlyphAtlas glyph_atlas;

// Builds glyph_atlas once (later calls return at once); false when
// libansilove or libgd could not draw or decode the glyphs.
bool build_glyph_atlas();

// One screen as a PNG file (640x400, or 720x400 with font width 9), 16 colours.
int write_screen_png(const std::string& path, const std::uint8_t* cells, int blink_mode, int font_width);
// A picture of any size (width x rows cells, row by row) as one PNG as tall
// and wide as it is, each cell as the screen draws it; 0 or an errno value.
int write_art_png(const std::string& path, const std::uint8_t* cells, int width, int rows, int blink_mode,
                  int font_width);

// An animated GIF being written. Frame k shows the screen as it stands at
// 10*k ms; equal consecutive frames are one GIF frame with their delays added;
// each frame stores only the rectangle that changed since the one before.
struct GifWriter {
    OutputFile output;  // the file asked for, written by gif_finish's commit
    std::FILE* file;    // the output's buffered stream
    gdIOCtx* out;
    int font_width;
    int error_number;  // the first failure; every later call gives it back
    // The screen put last (as drawn) and the first frame it stands in.
    bool has_screen;
    std::uint8_t screen[PictureCellBytes];
    std::int64_t screen_frame;
    // The frame waiting for its length, drawn but not yet written, its cells and length.
    gdImageStruct* pending;
    std::uint8_t pending_screen[PictureCellBytes];
    std::int64_t pending_frames;
    gdImageStruct* previous;  // the frame written last: what the next one is a change of
    gdImageStruct* scratch;   // a drawing to compare with the pending frame
    ScreenPicture picture;
    std::int64_t frames_written;  // GIF frames in the file so far
};

// Starts a looping GIF at `path` (the directory must exist; "-" is standard output).
int gif_open(GifWriter& writer, const std::string& path, int font_width);
// The screen standing from virtual time at_ns on (until the next put). Times
// earlier than the previous put's count as that time.
int gif_put(GifWriter& writer, const std::uint8_t* cells, int blink_mode, std::int64_t at_ns);
// The last screen stands until end_ns; writes the rest and completes the file.
// A GIF must have a frame: a show that never lasted 10 ms is one 10 ms frame.
int gif_finish(GifWriter& writer, std::int64_t end_ns);
// Drops a GIF being written (after a failure elsewhere): nothing is left behind.
void gif_abandon(GifWriter& writer);
