// The asciicast sink's routines, for the sink tables that list it.
#pragma once

#include "record/sinks.hpp"

// Records to host_options.record_file when the command line names one.
extern const FrameSink AsciicastSink;
