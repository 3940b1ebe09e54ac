// The options that another program of the package carries out: korvex
// hands the whole command line to that program when one of them is given,
// so that the show itself never loads what those programs need.
#pragma once

#include "run/command_line.hpp"

struct ProgramRoute {
    KorvexOption option;  // the option, as korvex reads it
    const char* program;  // the helper program that carries it out
};

extern const ProgramRoute ProgramRoutes[];
extern const int ProgramRouteCount;

// The route of the first routed option on the command line, read as
// korvex reads it (so `--gif FILE` and `--gif=FILE` alike, nothing after
// "--"), or -1 when none is given.
int find_program_route(int argc, char** argv);

// Whether the command line asks for an audience (--serve or --publish),
// which korvex-audience serves beside the show, read the same way.
bool asks_for_audience(int argc, char** argv);
