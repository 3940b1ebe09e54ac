// The texts of the file utilities' failures: the system's own for errno
// values, and the table below for the failures that have none.
#include <cstring>

#include "io/io.hpp"

struct IoFailureText {
    int failure;
    const char* text;
};

// clang-format off
constexpr IoFailureText IoFailureTexts[] = {
    {IoTooLarge,       "the file is larger than the limit"},
    {IoFifo,           "it is a named pipe (FIFO), not a regular file"},
    {IoDevice,         "it is a device, not a regular file"},
    {IoSocket,         "it is a socket, not a regular file"},
    {IoTerminal,       "it is a terminal; send the output to a file or a pipe"},
    {IoStdoutTerminal, "standard output is a terminal; redirect it to a file or a pipe"},
    {IoBlockDevice,    "it is a block device, which is never written to or replaced"},
    {IoDanglingLink,   "it is a symbolic link to a file that does not exist"},
};
// clang-format on
static_assert(std::size(IoFailureTexts) == 8);

std::string io_failure_text(int failure) {
    if (failure > 0) return std::strerror(failure);
    for (const IoFailureText& entry : IoFailureTexts)
        if (entry.failure == failure) return entry.text;
    return "unknown failure " + std::to_string(failure);
}
