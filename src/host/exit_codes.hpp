// The exit codes of the program, one a line: every place that ends the run
// or returns a status gives one of these.
#pragma once

#include <signal.h>

// clang-format off
constexpr int ExitNormal        = 0;              // the last document ended, or --help / --version
constexpr int ExitByEscape      = 1;              // the reader pressed Esc
constexpr int ExitUsage         = 2;              // a usage error, no terminal to show on, an export not written
constexpr int ExitExportStopped = 3;              // an export stopped at a document it could not read
constexpr int ExitNoFile        = 4;              // no file matched the patterns
constexpr int ExitOnSignal      = 128;            // + the signal's number: ended by a signal
constexpr int ExitHangUp        = 128 + SIGHUP;   // 129: the terminal hung up or went away
constexpr int ExitInterrupt     = 128 + SIGINT;   // 130: Ctrl-C
constexpr int ExitTerminated    = 128 + SIGTERM;  // 143: SIGTERM
// clang-format on
