// Frames as the output events of an asciicast: each rendered as an 80 x 25
// terminal would be sent it after the frame before, in the colour mode the
// terminal device would choose. Shared by --record's sink and --cast's.
#pragma once

#include <cstdint>
#include <string>

#include "pc/frame.hpp"
#include "vt/colours.hpp"
#include "vt/renderer.hpp"

struct AsciicastFrames {
    std::int64_t start_ns;  // the recording's time 0
    ColourMode colours;
    bool has_last;
    ScreenFrame last;  // what the terminal was last sent
    TerminalPen pen;
};

// Starts a recording at start_ns: the header line appended to `out`.
void asciicast_frames_start(AsciicastFrames& frames, std::int64_t start_ns, std::string& out);

// The frame's output event appended to `out`; nothing when a terminal
// would be sent nothing for it.
void asciicast_frames_add(AsciicastFrames& frames, const ScreenFrame& frame, std::string& out);

// The end of a recording at end_ns: where that is later than the last
// frame, an event with no output then, so that a player holds the last
// screen as long as the show did instead of ending on it at once.
void asciicast_frames_end(const AsciicastFrames& frames, std::int64_t end_ns, std::string& out);
