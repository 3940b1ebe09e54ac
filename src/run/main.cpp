// The program: KORVEX on the terminal device.
#include <fcntl.h>
#include <unistd.h>

#include "host/exit_codes.hpp"
#include "run/run.hpp"

int main(int argc, char** argv) {
    // A standard stream that the caller closed is opened on /dev/null, so
    // that no file the program opens later can take its number and receive
    // the program's messages.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
            return ExitUsage;
    }
    return korvex_main(argc, argv);
}
