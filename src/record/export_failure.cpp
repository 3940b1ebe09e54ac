// The diagnostic of an export that could not be written: the path, escaped
// as every diagnostic shows names, and the reason.
#include "host/host.hpp"
#include "io/io.hpp"
#include "record/export_sinks.hpp"

void note_export_failure(const std::string& path, int error_number) {
    note_export_failure(path, io_failure_text(error_number).c_str());
}

void note_export_failure(const std::string& path, const char* reason) {
    note_diagnostic("cannot write %s: %s", quoted_name(path.c_str()).c_str(), reason);
}
