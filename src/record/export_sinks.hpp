// The export's sinks, for korvex-export's sink table: --png's pictures,
// --gif's animation, --cast's recording, --pdf's handout. Each records when
// the command line asks for its export, and notes the first failure as a
// diagnostic naming the path, for its finish to report.
#pragma once

#include <string>

#include "record/sinks.hpp"

extern const FrameSink PngSink;
extern const FrameSink GifSink;
extern const FrameSink CastSink;
extern const FrameSink PdfSink;

// Notes "cannot write PATH: reason" as the run's diagnostic, the reason the
// system's text for the errno value, or a text of the export's own.
void note_export_failure(const std::string& path, int error_number);
void note_export_failure(const std::string& path, const char* reason);
