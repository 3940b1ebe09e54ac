// Host diagnostics: the line that says why a show ended early, the one
// that says a listing could not be printed, the one that says the
// recording failed and the limits reached, kept until the terminal is
// restored and then written to standard error.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "host/posix/posix_host.hpp"

static char diagnostic[4 * PathLimit + 256];  // room for a name written in escapes

static char print_failure[4 * PathLimit + 256];  // why the first failed listing failed

static char record_failure[4 * PathLimit + 256];  // why the recording could not be made or stopped

// Empties a line, writing to it only when it holds something: a line
// never written keeps its page untouched, never the program's memory.
static void clear_line(char* line) {
    if (line[0] != '\0') line[0] = '\0';
}

void note_record_failure(const char* format, ...) {
    if (record_failure[0] != '\0') return;  // a recording fails once: it stops there
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(record_failure, sizeof record_failure, format, arguments);
    va_end(arguments);
}

void note_print_failure(const char* format, ...) {
    if (print_failure[0] != '\0') return;  // the first failure tells the most
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(print_failure, sizeof print_failure, format, arguments);
    va_end(arguments);
}

struct LimitLine {
    std::string key;
    std::string text;
    bool said;
};
static std::vector<LimitLine> limit_lines;  // every limit met in the run, in the order met

void note_limit(const char* key, const char* format, ...) {
    char text[4 * PathLimit + 256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    for (LimitLine& line : limit_lines) {
        if (line.key != key) continue;
        if (!line.said) line.text = text;
        return;
    }
    limit_lines.push_back({key, text, false});
}

void limit_reset() { limit_lines.clear(); }

void note_diagnostic(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(diagnostic, sizeof diagnostic, format, arguments);
    va_end(arguments);
}

std::string take_diagnostic() {
    const std::string text = diagnostic;
    clear_line(diagnostic);
    return text;
}

void report_diagnostic() {
    for (LimitLine& line : limit_lines) {
        if (!line.said) std::fprintf(stderr, "korvex: %s\n", line.text.c_str());
        line.said = true;
    }
    if (print_failure[0] != '\0')
        std::fprintf(stderr, "korvex: the listing could not be printed: %s\n", print_failure);
    if (record_failure[0] != '\0') std::fprintf(stderr, "korvex: %s\n", record_failure);
    if (diagnostic[0] != '\0') std::fprintf(stderr, "korvex: %s\n", diagnostic);
    std::fflush(stderr);
    diagnostic_reset();
}

void diagnostic_reset() {
    clear_line(diagnostic);
    clear_line(print_failure);
    clear_line(record_failure);
}
