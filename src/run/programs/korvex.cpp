// The program: KORVEX on the terminal device. The export options are
// carried out by korvex-export, run in its place; an audience by
// korvex-audience, run beside it.
#include <signal.h>

#include <ctime>
#include <string>
#include <vector>

#include "audience/audience.hpp"
#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "run/program_routes.hpp"
#include "run/run.hpp"

int main(int argc, char** argv) {
    if (!reopen_closed_standard_streams()) return ExitUsage;
    if (const int route = find_program_route(argc, argv); route >= 0) {
        const std::string option = std::string("--") + KorvexOptions[ProgramRoutes[route].option].name;
        return run_helper_program(ProgramRoutes[route].program, option.c_str(), argv);
    }
    // The audience's server runs beside the show, ready before the show
    // takes the terminal; the show only sends it its place. Both read the
    // line with a seed first (one given on the line comes later and wins),
    // so that the pages draw the show's transitions.
    std::vector<char*> words(argv, argv + argc + 1);
    std::string seed = "--seed=" + std::to_string(std::time(nullptr) & 0xFFFF);
    if (asks_for_audience(argc, argv)) {
        words.insert(words.begin() + 1, seed.data());
        if (const int code = start_audience(words.data()); code >= 0) return code;
    }
    // A file-size limit stops a recording as a full disk does, not the show.
    signal(SIGXFSZ, SIG_IGN);
    return korvex_main(static_cast<int>(words.size()) - 1, words.data());
}
