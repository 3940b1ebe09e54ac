// What the reader sees, told to the POSIX host: the terminal's screen is
// all that shows it, so there is nothing to keep in step besides.
#include "host/host.hpp"

void host_document_shown(int) {}

bool host_takes_window_text() { return false; }

void host_window_shown(int, int, const char*) {}
