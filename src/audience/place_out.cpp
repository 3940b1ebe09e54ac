// The show's side of korvex-audience: the helper started on a socket pair
// before the show takes the terminal, and the show's place sent on it as a
// message whenever the serial moves. The show never waits for the helper:
// a place the socket cannot take now waits, as the newest only, for the
// next frame or for the socket to take it.
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "audience/audience.hpp"
#include "host/exit_codes.hpp"
#include "host/host.hpp"

constexpr int ReadyWaitMs = 30'000;  // the helper collects the show and builds the page first

struct AudienceLink {
    int fd;                     // the socket to the helper, or -1
    std::uint32_t sent_serial;  // the serial of the place sent last
    bool waiting;               // a place is to be sent still
    std::string url;            // the page's address, or empty (--publish alone)
};
static AudienceLink audience = {-1, 0, false, {}};

int start_audience(char** argv) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        std::fprintf(stderr, "korvex: cannot start the audience's server: %s\n", std::strerror(errno));
        return ExitUsage;
    }
    const pid_t child = spawn_helper_program("korvex-audience", "--serve or --publish", argv, pair[1]);
    close(pair[1]);
    if (child < 0) {
        close(pair[0]);
        return ExitUsage;
    }
    // The helper says "ready URL" once its address is told, or ends.
    pollfd ready = {pair[0], POLLIN, 0};
    char answer[512] = {};
    ssize_t got = -1;
    if (poll(&ready, 1, ReadyWaitMs) == 1) got = recv(pair[0], answer, sizeof answer - 1, 0);
    if (got > 0 && std::strncmp(answer, "ready ", 6) == 0) {
        audience.url = answer + 6;
        audience.fd = pair[0];
        audience.sent_serial = 0;
        audience.waiting = true;  // the place as it is, at the first frame
        return -1;
    }
    close(pair[0]);
    if (got != 0) kill(child, SIGTERM);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        std::fputs("korvex: the audience's server did not start\n", stderr);
        return ExitUsage;
    }
    // Nothing to serve (--help, --version, no file): the show says the rest.
    const int code = WEXITSTATUS(status);
    return code == ExitNormal || code == ExitNoFile ? -1 : code;
}

void send_show_place() {
    if (audience.fd < 0) return;
    const ShowPlace& place = show_place();
    if (place.serial == audience.sent_serial && !audience.waiting) return;
    if (place.serial == 0) return;  // nothing shown yet
    const std::string message = std::to_string(place.serial) + " " + place_event_data(place);
    const ssize_t sent = send(audience.fd, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(message.size())) {
        audience.sent_serial = place.serial;
        audience.waiting = false;
        return;
    }
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        audience.waiting = true;
        return;
    }
    // The helper has gone: the show goes on without its audience.
    close(audience.fd);
    audience.fd = -1;
    audience.waiting = false;
}

void tell_audience_files_changed() {
    // Dropped if the socket is full: the helper is behind, and a later save tells it again.
    if (audience.fd >= 0) (void)send(audience.fd, "reload", 6, MSG_DONTWAIT | MSG_NOSIGNAL);
}

const std::string& audience_url() { return audience.url; }

int audience_fd_waiting() { return audience.waiting && audience.fd >= 0 ? audience.fd : -1; }
