// Host diagnostics: the one line that says why a show ended early, kept
// until the terminal is restored and then written to standard error.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "host/host.hpp"

static char diagnostic[PathLimit + 256];

void note_diagnostic(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(diagnostic, sizeof diagnostic, format, arguments);
    va_end(arguments);
}

void report_diagnostic() {
    if (diagnostic[0] == '\0') return;
    std::fprintf(stderr, "korvex: %s\n", diagnostic);
    std::fflush(stderr);
    diagnostic[0] = '\0';
}

void diagnostic_reset() { diagnostic[0] = '\0'; }
