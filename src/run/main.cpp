// The program: KORVEX on the terminal device.
#include "run/run.hpp"

int main(int argc, char** argv) { return korvex_main(argc, argv); }
