// The asciicast v2 format of a recording: a header line naming the screen's
// size, then one JSON line for each piece of output with its time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The header of an 80 x 25 recording started at `timestamp` (Unix seconds).
void append_asciicast_header(std::string& out, std::int64_t timestamp);

// One output event: `seconds` since the start, `data` the bytes written.
void append_asciicast_output(std::string& out, double seconds, std::string_view data);
