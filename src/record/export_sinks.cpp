// The sinks that korvex-export records with: one of them takes the export
// the command line asks for.
#include "record/export_sinks.hpp"

const FrameSink* const FrameSinks[] = {
    &PngSink,   // --png=DIR
    &GifSink,   // --gif=FILE
    &CastSink,  // --cast=FILE
    &PdfSink,   // --pdf=FILE
};
const int FrameSinkCount = static_cast<int>(sizeof FrameSinks / sizeof FrameSinks[0]);
