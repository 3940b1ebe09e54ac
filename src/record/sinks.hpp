// The recording sinks: each writes frames in one format, and the program
// links its own table of them (src/record/program_sinks.cpp: asciicast),
// so that an export program can link image sinks, and libgd with them,
// without korvex linking either.
#pragma once

#include <cstdint>

#include "pc/frame.hpp"

// One sink's routines. They form a table because the recorder must run
// every sink that is linked without naming any of them: a call by name
// would link each sink, and its libraries, into every program.
struct FrameSink {
    const char* name;  // for diagnostics: "asciicast", ...
    // Opens the recording when the command line asks for one; false when it
    // is not wanted or cannot be made (a diagnostic noted). `start_ns` is
    // the first frame's instant, time 0 of the recording.
    bool (*start)(std::int64_t start_ns);
    void (*frame)(const ScreenFrame& frame);
    // Completes and closes the recording, the last frame standing until
    // `end_ns` (on the frames' clock); false when it could not be written
    // (a diagnostic noted), which makes the run's exit code 2.
    bool (*finish)(std::int64_t end_ns);
    // The program waits for the reader with this frame shown (the viewer's
    // first poll of a document); null for sinks that record only frames.
    void (*reader_waits)(const ScreenFrame& frame);
};

// Defined by the table file the program links.
extern const FrameSink* const FrameSinks[];
extern const int FrameSinkCount;
