// The program in the page: the command line that the page gives (the seed
// and the documents written into the in-memory file system), the show from
// the document the page's link names and with the motion the reader asks
// for, and the page told how it ended.
#include "host/browser/page_host.hpp"
#include "run/run.hpp"

int main(int argc, char** argv) {
    const ShowStart start = {page_first_document(), page_reduced_motion() != 0};
    const int exit_code = korvex_main(argc, argv, start);
    page_ended(exit_code);
    return exit_code;
}
