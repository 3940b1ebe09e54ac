// The sink table of a program that records nothing: the browser player,
// whose frames go only to the page.
#include "record/sinks.hpp"

const FrameSink* const FrameSinks[] = {nullptr};
const int FrameSinkCount = 0;
