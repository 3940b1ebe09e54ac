// The options that another program of the package carries out: korvex
// hands the whole command line to that program when one of them is given,
// so that the show itself never loads what those programs need.
#pragma once

struct ProgramRoute {
    const char* option;   // the option as written, up to and including '='
    const char* program;  // the helper program that carries it out
};

extern const ProgramRoute ProgramRoutes[];
extern const int ProgramRouteCount;

// The route of the first routed option on the command line (options end at
// "--"), or -1 when none is given.
int find_program_route(int argc, char** argv);
