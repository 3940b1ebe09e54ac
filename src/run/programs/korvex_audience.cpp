// korvex-audience: the helper that korvex starts beside a show with
// --serve or --publish. It makes the show's page from the same command
// line, serves it and its event stream (--serve) and posts each place to
// a pub/sub server (--publish), taking the places from the show's socket;
// it ends when the show does.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "run/run.hpp"
#include "serve/serve.hpp"
#include "settings/audience_options.hpp"

constexpr std::size_t PlaceMessageLimit = 4096;  // a place's message is some hundred bytes

// Every descriptor the system allows: each follower is one.
static void raise_descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    (void)setrlimit(RLIMIT_NOFILE, &limit);
}

// From here on the terminal is the show's: nothing of ours goes onto it.
static void leave_the_terminal() {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return;
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
}

// The command line, for the page made again after a save.
static int line_count;
static char** line_words;

// A message from the show: "SERIAL DATA", or "reload" after a save in a
// watched show: the page made again from the files as they are now (kept
// as it was when they cannot be read).
static void take_message(const char* message, std::size_t length) {
    const std::string text(message, length);
    if (text == "reload") {
        std::string page;
        if (audience_options.serve && korvex_page(line_count, line_words, "/events", page) == ExitNormal &&
            !page.empty())
            serve_new_page(std::move(page));
        return;
    }
    const std::size_t space = text.find(' ');
    if (space == std::string::npos) return;
    const std::uint32_t serial = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    const std::string data = text.substr(space + 1);
    if (audience_options.serve) serve_place(serial, data);
    if (audience_options.publish_url != nullptr) publish_place(data);
}

static std::int64_t now_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Until the show ends: its places passed on, a comment line to the streams
// every HeartbeatMs, slow requests closed; asleep while there is nothing
// to time.
static void follow_the_show() {
    bool requests_coming = false;
    std::int64_t heartbeat_ms = now_ms() + HeartbeatMs;
    for (;;) {
        const std::int64_t now = now_ms();
        const bool streams = audience_options.serve && stream_count() > 0;
        if (!streams) heartbeat_ms = now + HeartbeatMs;
        int timeout_ms = streams ? static_cast<int>(std::max<std::int64_t>(heartbeat_ms - now, 0)) : -1;
        if (requests_coming && (timeout_ms < 0 || timeout_ms > 1000)) timeout_ms = 1000;
        pollfd ready[2] = {{HelperSocketFd, POLLIN, 0},
                           {audience_options.serve ? server_wake_fd() : -1, POLLIN, 0}};
        if (poll(ready, 2, timeout_ms) < 0) continue;
        if (ready[1].revents & POLLIN) take_server_wake();
        if (ready[0].revents & POLLIN) {
            char message[PlaceMessageLimit];
            const ssize_t length = recv(HelperSocketFd, message, sizeof message, 0);
            if (length <= 0) return;  // the show has ended
            take_message(message, static_cast<std::size_t>(length));
        } else if (ready[0].revents & (POLLHUP | POLLERR)) {
            return;
        }
        if (!audience_options.serve) continue;
        if (streams && now_ms() >= heartbeat_ms) {
            serve_heartbeat();
            heartbeat_ms = now_ms() + HeartbeatMs;
        }
        requests_coming = close_slow_requests();
    }
}

int main(int argc, char** argv) {
    if (!reopen_closed_standard_streams()) return ExitUsage;
    line_count = argc;
    line_words = argv;
    std::string page;
    if (const int code = korvex_page(argc, argv, "/events", page); code != ExitNormal || page.empty())
        return code;
    signal(SIGPIPE, SIG_IGN);
    raise_descriptor_limit();
    std::string failure, url;
    if (audience_options.serve) {
        if (!start_page_server(audience_options, std::move(page), url, failure)) {
            std::fprintf(stderr, "korvex: --serve: %s\n", failure.c_str());
            return ExitUsage;
        }
        std::fprintf(stderr, "korvex: the audience's page is at %s\n", url.c_str());
    }
    if (audience_options.publish_url != nullptr) {
        if (!start_publisher(audience_options.publish_url, failure)) {
            std::fprintf(stderr, "korvex: --publish: %s\n", failure.c_str());
            return ExitUsage;
        }
        std::fprintf(stderr, "korvex: each move is posted to %s\n",
                     quoted_name(audience_options.publish_url).c_str());
    }
    std::fflush(stderr);
    // The show learns the page's address with it (a presenter's screen shows it).
    const std::string ready = "ready " + url;
    if (send(HelperSocketFd, ready.data(), ready.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(ready.size()))
        return ExitUsage;
    leave_the_terminal();
    // A process group of its own from now on: the terminal's Ctrl-C and
    // Ctrl-Z are the show's. The helper ends when its socket closes, which
    // the show's end does however it ends.
    (void)setpgid(0, 0);
    follow_the_show();
    if (audience_options.serve) stop_page_server();
    stop_publisher();
    return ExitNormal;
}
