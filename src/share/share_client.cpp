// A follower's side of the share: the show's socket joined (waited for,
// with one line on standard error, until a show of that name starts), its
// messages gathered as they come, and a presenter's keys sent. The show's
// end, its death and being dropped all read as the connection lost.
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "share/share_parts.hpp"

constexpr std::size_t ReceiveLimit = 4 * (ShareHeaderBytes + ShareMessageLimit);
constexpr int JoinRetryMs = 1000;  // a look at the socket this often, besides the folder's changes

struct ShareClient {
    bool joined = false;  // share_join succeeded; until share_leave
    int fd = -1;
    std::string name, path;
    ShareRole role = ShareRole::mirror;
    std::string in, out;
    std::deque<ShareMessage> messages;
    bool lost = false;       // the connection has gone
    bool lost_told = false;  // and share_take_key has said so
};
// Written by: the routines below.
static ShareClient client;

// Connects to the socket once: 0, or the errno of the failure.
static int connect_once() {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, client.path.c_str(), client.path.size() + 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    // A socket of another user's is never followed.
    if (peer_user(fd) != static_cast<long>(geteuid())) {
        close(fd);
        return EPERM;
    }
    client.fd = fd;
    client.in.clear();
    client.out.clear();
    client.lost = false;
    client.lost_told = false;
    std::string hello;
    append_share_message(hello, ShareType::hello, std::string(1, static_cast<char>(client.role)));
    client.out = hello;
    if (!send_pending(client.fd, client.out)) client.lost = true;
    return 0;
}

// Sleeps until the socket's folder changes or a while has passed.
static void wait_for_folder(int watch) {
    pollfd folder = {watch, POLLIN, 0};
    if (poll(&folder, watch >= 0 ? 1 : 0, JoinRetryMs) > 0) {
        char events[4096];
        static_cast<void>(read(watch, events, sizeof events));
    }
}

bool share_join(const std::string& name, ShareRole role, std::string& failure) {
    client = ShareClient{};
    client.name = name;
    client.role = role;
    if (!share_socket_path(name, client.path, failure)) return false;
    const std::string folder = client.path.substr(0, client.path.rfind('/'));
    int watch = -1;
    bool told = false;
    for (;;) {
        const int error = connect_once();
        if (error == 0) break;
        if (error != ENOENT && error != ECONNREFUSED) {
            failure = client.path + ": " + std::strerror(error);
            if (watch >= 0) close(watch);
            return false;
        }
        if (!told) {
            std::fprintf(stderr, "korvex: waiting for the show %s to start (Ctrl-C stops)\n", name.c_str());
            told = true;
        }
        if (watch < 0) {
            watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            if (watch >= 0) inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_ATTRIB | IN_MOVED_TO);
        }
        wait_for_folder(watch);
    }
    if (watch >= 0) close(watch);
    client.joined = true;
    return true;
}

bool share_rejoin() {
    if (!client.joined) return false;
    if (client.fd >= 0) close(client.fd);
    client.fd = -1;
    client.messages.clear();
    return connect_once() == 0;
}

bool client_joined() { return client.joined; }

static void lose_connection() {
    if (client.fd >= 0) close(client.fd);
    client.fd = -1;
    client.lost = true;
}

int client_poll_fds(pollfd* fds, int room) {
    if (client.fd < 0 || room < 1) return 0;
    fds[0] = {client.fd, static_cast<short>(POLLIN | (client.out.empty() ? 0 : POLLOUT)), 0};
    return 1;
}

void client_poll_done(const pollfd* fds, int count) {
    if (count < 1 || client.fd < 0 || fds[0].revents == 0) return;
    if ((fds[0].revents & POLLOUT) && !send_pending(client.fd, client.out)) {
        lose_connection();
        return;
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
    const bool open = receive_into(client.fd, client.in, ReceiveLimit);
    ShareMessage message;
    bool bad = false;
    while (take_share_message(client.in, message, bad)) {
        // Only what a show sends; a show that sends anything else is left.
        if (message.type != ShareType::frame && message.type != ShareType::place &&
            message.type != ShareType::end) {
            bad = true;
            break;
        }
        client.messages.push_back(std::move(message));
    }
    if (bad || !open) lose_connection();
}

bool client_take_news() {
    if (!client.messages.empty()) return true;
    if (client.lost && !client.lost_told) {
        client.lost_told = true;
        return true;
    }
    return false;
}

bool share_client_next(ShareMessage& message) {
    if (client.messages.empty()) return false;
    message = std::move(client.messages.front());
    client.messages.pop_front();
    return true;
}

bool share_client_lost() { return client.lost; }

void share_send_key(KeyCode key) {
    if (client.fd < 0) return;
    std::string payload;
    payload += static_cast<char>(key & 0xFF);
    payload += static_cast<char>(key >> 8);
    append_share_message(client.out, ShareType::key, payload);
    if (!send_pending(client.fd, client.out)) lose_connection();
}

void share_leave() {
    if (client.fd >= 0) close(client.fd);
    client = ShareClient{};
}
