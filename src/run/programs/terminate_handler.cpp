// What the program does on an exception that nothing catches: says so in
// one line and aborts. It stands in for the GCC runtime's verbose handler,
// whose name demangler is a fifth of the program's code pages.
#include <unistd.h>
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler();
}

void __gnu_cxx::__verbose_terminate_handler() {
    const char message[] = "korvex: stopped by an unexpected internal error\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    std::abort();
}
