// The sinks that korvex records with: the asciicast of --record only.
#include "record/asciicast_sink.hpp"
#include "record/sinks.hpp"

const FrameSink* const FrameSinks[] = {
    &AsciicastSink,  // --record=FILE
};
const int FrameSinkCount = static_cast<int>(sizeof FrameSinks / sizeof FrameSinks[0]);
