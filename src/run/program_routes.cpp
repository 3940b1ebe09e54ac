// The table of routed options, one a line, and the search for them on a
// command line.
#include "run/program_routes.hpp"

#include <iterator>

const ProgramRoute ProgramRoutes[] = {
    {PngOption, "korvex-export"},   // every document as a PNG picture
    {GifOption, "korvex-export"},   // the show as an animated GIF
    {CastOption, "korvex-export"},  // the show as an asciicast, on the virtual clock
    {PdfOption, "korvex-export"},   // a handout: each document's picture and text
};
const int ProgramRouteCount = static_cast<int>(std::size(ProgramRoutes));

int find_program_route(int argc, char** argv) {
    // A usage error is not told here: the program that runs tells it.
    OptionPass pass;
    begin_options(pass, "korvex", KorvexOptions, argc, argv);
    pass.quiet = true;
    for (int got; (got = next_option(pass)) != OptionsDone;)
        for (int route = 0; route < ProgramRouteCount; ++route)
            if (ProgramRoutes[route].option == got) return route;
    return -1;
}

bool asks_for_audience(int argc, char** argv) {
    OptionPass pass;
    begin_options(pass, "korvex", KorvexOptions, argc, argv);
    pass.quiet = true;
    for (int got; (got = next_option(pass)) != OptionsDone;)
        if (got == ServeOption || got == PublishOption) return true;
    return false;
}
