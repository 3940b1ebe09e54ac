// The recorder's state and its round of the linked sinks: each is asked
// once, at the first frame, whether it records, and then fed every frame
// that differs from the one before.
#include <cstdint>

#include "record/record.hpp"
#include "record/sinks.hpp"

constexpr int MaxSinks = 8;  // more than any program links

struct Recorder {
    bool started;           // the first frame has been seen
    bool active[MaxSinks];  // which sinks of FrameSinks record
    bool any_active;        // whether any does
    ScreenFrame last;       // the frame the sinks were handed last, once started
};
// Written by: record_frame and record_finish.
static Recorder recorder;

const char* recorded_document = "";
std::span<char* const> recorded_text;
std::string_view recorded_notes;

RecordedArt recorded_art;

void record_document(const char* screen_image_name, std::span<char* const> text_entries,
                     std::string_view notes) {
    recorded_document = screen_image_name;
    recorded_text = text_entries;
    recorded_notes = notes;
    recorded_art = RecordedArt{nullptr, 0, 0};
}

void record_art(const std::uint8_t* cells, int width, int rows) {
    recorded_art = RecordedArt{cells, width, rows};
}

void record_frame(const ScreenFrame& frame) {
    if (!recorder.started) {
        recorder.started = true;
        for (int sink = 0; sink < FrameSinkCount && sink < MaxSinks; ++sink) {
            recorder.active[sink] = FrameSinks[sink]->start(frame.at_ns);
            recorder.any_active = recorder.any_active || recorder.active[sink];
        }
    } else if (!recorder.any_active || same_frame(recorder.last, frame)) {
        // Nothing records (a show without --record): no frame is kept.
        return;
    }
    recorder.last = frame;
    for (int sink = 0; sink < FrameSinkCount && sink < MaxSinks; ++sink) {
        if (recorder.active[sink]) FrameSinks[sink]->frame(frame);
    }
}

bool record_takes_frames() { return !recorder.started || recorder.any_active; }

void record_reader_wait(const ScreenFrame& frame) {
    for (int sink = 0; sink < FrameSinkCount && sink < MaxSinks; ++sink) {
        if (recorder.active[sink] && FrameSinks[sink]->reader_waits != nullptr)
            FrameSinks[sink]->reader_waits(frame);
    }
}

bool record_finish(std::int64_t end_ns) {
    bool written = true;
    for (int sink = 0; sink < FrameSinkCount && sink < MaxSinks; ++sink) {
        if (recorder.active[sink] && !FrameSinks[sink]->finish(end_ns)) written = false;
    }
    recorder = Recorder{};
    recorded_text = {};  // the entries are the loader's, not to be read after the run
    recorded_notes = {};
    return written;
}
