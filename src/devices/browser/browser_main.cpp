// The program in the page: the command line that the page gives (the seed
// and the documents written into the in-memory file system), the show, and
// the page told how it ended.
#include "devices/browser/browser_host.hpp"
#include "run/run.hpp"

int main(int argc, char** argv) {
    const int exit_code = korvex_main(argc, argv);
    host_ended(exit_code);
    return exit_code;
}
