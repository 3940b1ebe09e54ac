// Standard output and input as the program uses them: texts written at
// once, in order, and one word read as "%s" reads it. The terminal itself
// turns a line feed into carriage return and line feed.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "host/host.hpp"
#include "io/io.hpp"
#include "settings/host_options.hpp"

bool reopen_closed_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
            return false;
    }
    return true;
}

void standard_output(const char* text) {
    // An export or recording written to standard output ("-") keeps it for
    // itself: the program's own texts go to standard error then.
    const auto is_dash = [](const char* path) { return path != nullptr && std::strcmp(path, "-") == 0; };
    const bool taken = is_dash(host_options.export_path) || is_dash(host_options.record_file);
    // A closed or full standard output loses the text; nothing else fails.
    (void)write_all(taken ? STDERR_FILENO : STDOUT_FILENO, text, std::strlen(text));
}

bool standard_input_word(char* buffer) {
    int c;
    do c = std::getchar();
    while (c != EOF && std::isspace(c));
    std::size_t length = 0;
    while (c != EOF && !std::isspace(c)) {
        if (length < PathLimit - 1) buffer[length++] = static_cast<char>(c);
        c = std::getchar();
    }
    buffer[length] = '\0';
    return length > 0;
}
