// The command shell in a browser: there is none to hand the screen to, so
// F2 has no function there and the viewer shows the notice that says so.
#include "host/host.hpp"

bool host_has_shell() { return false; }

bool shell_named() { return false; }

int run_shell(const char*) { return -1; }
