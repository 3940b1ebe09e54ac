// F2 in a browser: there is no command interpreter to hand the screen to, so
// the key has no function and says so with the notice.
#include "viewer/viewer.hpp"

void open_dos_shell() { show_no_function_notice(); }
