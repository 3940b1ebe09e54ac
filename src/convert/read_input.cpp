// An input file read whole (a regular file only, so that a FIFO cannot hang
// the program), or the reason it cannot be, as every message words it after
// the file's name.
#include "convert/convert.hpp"
#include "io/io.hpp"

bool read_input_file(const std::string& path, std::size_t limit, std::string& bytes, std::string& reason) {
    const int failure = read_whole_file(path, limit, bytes);
    if (failure == 0) return true;
    reason = "cannot be read: " + (failure == IoTooLarge ? "the file is larger than " +
                                                               std::to_string(limit / (1024 * 1024)) + " MiB"
                                                         : io_failure_text(failure));
    return false;
}
