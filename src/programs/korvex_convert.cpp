// The program korvex-convert: art and text in, screen images, text
// documents and whole shows out. Needs no emulated PC, device or host.
#include "convert/convert.hpp"

int main(int argc, char** argv) { return convert_main(argc, argv); }
