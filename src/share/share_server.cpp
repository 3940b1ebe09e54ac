// The show's side of the share: a unix socket of mode 0600 in a directory
// of the user's own, followers of the same user only (SO_PEERCRED), each
// sent the frames the show shows and (a presenter) the place and papers
// when they change, and at once on joining. Nothing waits: every write is
// non-blocking, and a follower that leaves more than UnsentLimit unsent is
// dropped. A malformed or unexpected message closes that connection only.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "share/share_parts.hpp"

constexpr int FollowerLimit = 16;                // connections beyond it are closed at once
constexpr std::size_t UnsentLimit = 256 * 1024;  // a follower that falls further behind is dropped
constexpr std::size_t ReceiveLimit = ShareHeaderBytes + ShareMessageLimit + 8192;
constexpr std::size_t KeyQueueLimit = 64;  // keys a presenter sent that the show has not read

struct Follower {
    int fd;
    bool greeted;  // its hello has come
    ShareRole role;
    std::string in, out;
};

struct ShareServer {
    int listen_fd = -1;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;  // the socket file made, so that only it is removed
    std::vector<Follower> followers;
    std::string last_frame;  // the last frame's message, for whoever joins
    std::string last_view;   // the last view's message
    std::uint32_t place_serial = 0, papers_serial = 0;
    std::int64_t started_ms = 0;
    std::string audience_url;  // told the presenters in every view
    std::deque<KeyCode> keys;
};
// Written by: the routines below.
static ShareServer server;
char share_socket_file[108];

static sockaddr_un socket_address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Whether a show answers on the socket at `path` now.
static bool show_answers(const std::string& path) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const sockaddr_un address = socket_address(path);
    const bool answers = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return answers;
}

static bool bind_socket(int fd, const std::string& path) {
    const sockaddr_un address = socket_address(path);
    // The socket file is made closed to others from the start.
    const mode_t mask = umask(0177);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    umask(mask);
    errno = error;
    return bound == 0;
}

bool share_open(const std::string& name, std::string& failure) {
    std::string path;
    if (!share_socket_path(name, path, failure)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        failure = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    if (!bind_socket(fd, path)) {
        const int bind_error = errno;
        if (bind_error == EADDRINUSE && show_answers(path)) {
            failure = "a show named " + name + " runs already (--share=NAME gives this one another name)";
            close(fd);
            return false;
        }
        // A socket of ours that no show answers on is a dead show's: taken over.
        struct stat status {};
        const bool stale = bind_error == EADDRINUSE && lstat(path.c_str(), &status) == 0 &&
                           S_ISSOCK(status.st_mode) && status.st_uid == geteuid();
        errno = bind_error;
        if (!stale || unlink(path.c_str()) != 0 || !bind_socket(fd, path)) {
            failure = "cannot make " + path + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
    }
    struct stat status {};
    if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &status) != 0 ||
        listen(fd, FollowerLimit) != 0) {
        failure = "cannot make " + path + ": " + std::strerror(errno);
        unlink(path.c_str());
        close(fd);
        return false;
    }
    server = ShareServer{};
    server.listen_fd = fd;
    server.path = path;
    server.device = status.st_dev;
    server.inode = status.st_ino;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    server.started_ms = now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
    std::memcpy(share_socket_file, path.c_str(), path.size() + 1);  // the path's length was checked
    return true;
}

bool share_is_open() { return server.listen_fd >= 0; }

int share_follower_count() { return static_cast<int>(server.followers.size()); }

static void drop(Follower& follower) {
    if (follower.fd >= 0) close(follower.fd);
    follower.fd = -1;
}

static void forget_dropped() {
    std::erase_if(server.followers, [](const Follower& follower) { return follower.fd < 0; });
}

// Queues a message for one follower and sends what it takes now; one that
// would leave too much unsent is dropped.
static void send_to(Follower& follower, const std::string& message) {
    if (follower.fd < 0) return;
    follower.out += message;
    if (!send_pending(follower.fd, follower.out) || follower.out.size() > UnsentLimit) drop(follower);
}

void share_send_frame(const ScreenFrame& frame) {
    if (!share_is_open()) return;
    server.last_frame.clear();
    append_share_message(server.last_frame, ShareType::frame, share_frame_payload(frame));
    for (Follower& follower : server.followers)
        if (follower.greeted) send_to(follower, server.last_frame);
    forget_dropped();
}

// One a view could not carry (too long, or with a blank or control
// character) is left out: the presenters would take no view at all.
void share_set_audience_url(const std::string& url) {
    const bool fits = url.size() <= ShareUrlLimit &&
                      std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7F; });
    server.audience_url = fits ? url : std::string();
    server.last_view.clear();  // sent again with it
}

// The place and papers to the presenters, when either has changed since.
static void send_view_if_changed() {
    const ShowPlace& place = show_place();
    const SpeakerPapers& papers = speaker_papers();
    if (!server.last_view.empty() && place.serial == server.place_serial &&
        papers.serial == server.papers_serial)
        return;
    server.place_serial = place.serial;
    server.papers_serial = papers.serial;
    server.last_view.clear();
    append_share_message(
        server.last_view, ShareType::place,
        share_view_payload(ShareView{place, papers, server.started_ms, server.audience_url}));
    for (Follower& follower : server.followers)
        if (follower.greeted && follower.role == ShareRole::presenter) send_to(follower, server.last_view);
    forget_dropped();
}

// One message from a follower: its hello once, then keys from a presenter;
// anything else closes the connection.
static void take_message(Follower& follower, const ShareMessage& message) {
    switch (message.type) {
    case ShareType::hello: {
        const auto role = static_cast<ShareRole>(static_cast<std::uint8_t>(message.payload[0]));
        if (follower.greeted || (role != ShareRole::mirror && role != ShareRole::presenter)) break;
        follower.greeted = true;
        follower.role = role;
        // Whoever joins is at the show's place at once.
        if (!server.last_frame.empty()) send_to(follower, server.last_frame);
        if (role == ShareRole::presenter) {
            send_view_if_changed();
            send_to(follower, server.last_view);
        }
        return;
    }
    case ShareType::key:
        if (!follower.greeted || follower.role != ShareRole::presenter) break;
        if (server.keys.size() < KeyQueueLimit)
            server.keys.push_back(static_cast<KeyCode>(static_cast<std::uint8_t>(message.payload[0]) |
                                                       static_cast<std::uint8_t>(message.payload[1]) << 8));
        return;
    default:
        break;
    }
    drop(follower);
}

static void read_follower(Follower& follower) {
    const bool open = receive_into(follower.fd, follower.in, ReceiveLimit);
    ShareMessage message;
    bool bad = false;
    while (follower.fd >= 0 && take_share_message(follower.in, message, bad)) take_message(follower, message);
    if (bad || !open) drop(follower);
}

static void accept_followers() {
    for (;;) {
        const int fd = accept4(server.listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // Only the show's own user joins, and only so many.
        if (peer_user(fd) != static_cast<long>(geteuid()) ||
            static_cast<int>(server.followers.size()) >= FollowerLimit) {
            close(fd);
            continue;
        }
        server.followers.push_back(Follower{fd, false, ShareRole::mirror, {}, {}});
    }
}

int server_poll_fds(pollfd* fds, int room) {
    send_view_if_changed();
    int count = 0;
    if (count < room) fds[count++] = {server.listen_fd, POLLIN, 0};
    for (const Follower& follower : server.followers) {
        if (count == room) break;
        fds[count++] = {follower.fd, static_cast<short>(POLLIN | (follower.out.empty() ? 0 : POLLOUT)), 0};
    }
    return count;
}

void server_poll_done(const pollfd* fds, int count) {
    for (int k = 0; k < count; ++k) {
        if (fds[k].revents == 0) continue;
        if (fds[k].fd == server.listen_fd) {
            accept_followers();
            continue;
        }
        for (Follower& follower : server.followers) {
            if (follower.fd != fds[k].fd) continue;
            if (fds[k].revents & POLLOUT) {
                if (!send_pending(follower.fd, follower.out)) drop(follower);
            }
            if (follower.fd >= 0 && (fds[k].revents & (POLLIN | POLLHUP | POLLERR))) read_follower(follower);
        }
    }
    forget_dropped();
}

bool server_take_key(KeyCode* key) {
    if (server.keys.empty()) return false;
    *key = server.keys.front();
    server.keys.pop_front();
    return true;
}

void share_close() {
    if (!share_is_open()) return;
    std::string end;
    append_share_message(end, ShareType::end, {});
    for (Follower& follower : server.followers) {
        if (follower.greeted) send_to(follower, end);
        drop(follower);
    }
    close(server.listen_fd);
    // Only the socket this show made: another show may have taken the name since.
    struct stat status {};
    if (lstat(server.path.c_str(), &status) == 0 && status.st_dev == server.device &&
        status.st_ino == server.inode)
        unlink(server.path.c_str());
    server = ShareServer{};
    share_socket_file[0] = '\0';
}
