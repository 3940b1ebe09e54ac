// The program in the page: the command line that the page gives (the seed
// and the documents written into the in-memory file system), the show, and
// the page told how it ended.
#include "host/browser/page_host.hpp"
#include "run/run.hpp"

int main(int argc, char** argv) {
    const int exit_code = korvex_main(argc, argv);
    page_ended(exit_code);
    return exit_code;
}
