// The share sink's routines, for the sink table that lists it.
#pragma once

#include "record/sinks.hpp"

// Hands every frame to the show's followers while the show is shared.
extern const FrameSink ShareSink;
