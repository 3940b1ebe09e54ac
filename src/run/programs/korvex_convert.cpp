// The program korvex-convert: art and text in, screen images, text
// documents and whole shows out. Needs no emulated PC, device or host.
#include "convert/convert.hpp"
#include "io/io.hpp"

int main(int argc, char** argv) {
    // Ctrl-C or a hang-up mid-write leaves no temporary file behind.
    remove_temp_files_on_signals();
    return convert_main(argc, argv);
}
