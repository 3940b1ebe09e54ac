// The recorder: every frame the running device shows, whichever device that
// is, handed to the recording sinks that the program links, repeats dropped
// here once for every device. The first frame starts the recording; the
// end of the run finishes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/frame.hpp"

// Hands a frame that the device has just shown to every sink recording,
// unless it shows the same as the frame before (same_frame): a device hands
// over every frame it shows, an idle viewer's about 18 a second included.
void record_frame(const ScreenFrame& frame);
// Whether record_frame would take a frame: before the first, or while a
// sink records. A device may leave out capturing a frame nothing takes.
bool record_takes_frames();

// Tells every sink recording that the program now waits for the reader,
// with this frame (the last one shown) on the screen.
void record_reader_wait(const ScreenFrame& frame);

// Tells the sinks which document the show is on: its screen image's name
// as the document list holds it (a --png picture is named after it), and its
// text's entries as loaded (--pdf's handout prints them), which stay valid
// until the document is released.
// Its speaker's notes (UTF-8) go only to the handout of --pdf --notes.
void record_document(const char* screen_image_name, std::span<char* const> text_entries,
                     std::string_view notes = {});
// Written by: record_document; read by the sinks. Empty before the first.
extern const char* recorded_document;
extern std::span<char* const> recorded_text;
extern std::string_view recorded_notes;

// Tells the sinks the document is a piece of art of any size (--art): its
// cells, row by row, character then attribute, valid while it is shown.
// record_document forgets it; a --png picture is then the whole piece.
struct RecordedArt {
    const std::uint8_t* cells;
    int width, rows;  // rows 0: the document is no piece of art
};
void record_art(const std::uint8_t* cells, int width, int rows);
// Written by: record_art and record_document.
extern RecordedArt recorded_art;

// Finishes every recording (files completed and closed) at `end_ns`, the
// instant the run ends on the frames' clock; a later frame starts afresh.
// False when a recording could not be written.
bool record_finish(std::int64_t end_ns);

// A screen image's name as the document list holds it, without directory or
// extension: what a --png picture and a --pdf page are named after.
std::string document_name(const char* path);
// --png's picture of the number-th document shown: DIRECTORY/01-NAME.png.
std::string png_picture_path(const std::string& directory, int number, const char* screen_image_name);
