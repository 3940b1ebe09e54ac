// The export program, korvex-export: the same show on the offscreen device,
// written as PNG pictures, an animated GIF, an asciicast or a PDF handout.
// korvex runs it for --png, --gif, --cast and --pdf.
#include <cstdio>

#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "io/io.hpp"
#include "run/program_routes.hpp"
#include "run/run.hpp"

int main(int argc, char** argv) {
    if (!reopen_closed_standard_streams()) return ExitUsage;
    if (find_program_route(argc, argv) < 0) {
        std::fputs(
            "korvex-export: give --png=DIR, --gif=FILE, --cast=FILE or --pdf=FILE (korvex runs this program "
            "for them)\n",
            stderr);
        return ExitUsage;
    }
    // Ctrl-C or a hang-up mid-export leaves no temporary file behind.
    remove_temp_files_on_signals();
    return korvex_main(argc, argv);
}
