// The program in the page: the command line that the page gives (the seed
// and the documents written into the in-memory file system), the show from
// the document the page's link names and with the motion the reader asks
// for (or, on a page that follows a show, at the show's place), and the
// page told how it ended.
#include "devices/browser/browser_device.hpp"
#include "host/browser/page_host.hpp"
#include "pc/followed_place.hpp"
#include "run/run.hpp"

int main(int argc, char** argv) {
    ShowStart start = {page_first_document(), page_reduced_motion() != 0, false};
    // A page that follows a show starts at the show's place, as it stands.
    if (take_followed_place()) {
        start.first_document = followed_place.document + 1;
        start.follows_place = true;
    }
    const int exit_code = korvex_main(argc, argv, start);
    page_ended(exit_code);
    return exit_code;
}
