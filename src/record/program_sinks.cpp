// The sinks that korvex records with: the asciicast of --record, and the
// show's followers of --share.
#include "record/asciicast_sink.hpp"
#include "record/share_sink.hpp"
#include "record/sinks.hpp"

const FrameSink* const FrameSinks[] = {
    &AsciicastSink,  // --record=FILE
    &ShareSink,      // --share[=NAME]
};
const int FrameSinkCount = static_cast<int>(sizeof FrameSinks / sizeof FrameSinks[0]);
