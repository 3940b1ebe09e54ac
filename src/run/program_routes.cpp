// The table of routed options, one a line, and the search for them on a
// command line.
#include <cstring>

#include "run/program_routes.hpp"

const ProgramRoute ProgramRoutes[] = {
    {"--png=", "korvex-export"},   // every document as a PNG picture
    {"--gif=", "korvex-export"},   // the show as an animated GIF
    {"--cast=", "korvex-export"},  // the show as an asciicast, on the virtual clock
    {"--pdf=", "korvex-export"},   // a handout: each document's picture and text
};
const int ProgramRouteCount = static_cast<int>(sizeof ProgramRoutes / sizeof ProgramRoutes[0]);

int find_program_route(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return -1;
        for (int route = 0; route < ProgramRouteCount; ++route) {
            const char* option = ProgramRoutes[route].option;
            if (std::strncmp(argv[i], option, std::strlen(option)) == 0) return route;
        }
    }
    return -1;
}
