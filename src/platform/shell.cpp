// The command interpreter: COMSPEC, else SHELL, started directly and run
// interactively on the terminal until the reader leaves it.
#include "platform/platform.hpp"

int run_shell(const char* command) {
    (void)command;
    return -1;
}
