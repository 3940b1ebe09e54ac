// The prompt for a pattern when the command line gives none.
#include "host/host.hpp"
#include "run/run.hpp"

bool prompt_for_pattern(char* buffer) {
    standard_output("\nUsage   :  [<drive>:\\<path>\\]<filename>.[<extension>]\n");
    standard_output("\nExample :  C:\\TALMORA\\*.* \n");
    standard_output("\nEnter path and filename: ");
    return standard_input_word(buffer);
}
