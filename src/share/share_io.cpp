// The share's socket I/O: writes and reads that never wait, and the user
// at the other end of a connection (SO_PEERCRED).
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "share/share_parts.hpp"

bool send_pending(int fd, std::string& out) {
    std::size_t sent = 0;
    while (sent < out.size()) {
        const ssize_t count = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return false;
    }
    out.erase(0, sent);
    return true;
}

bool receive_into(int fd, std::string& in, std::size_t limit) {
    char block[8192];
    while (in.size() < limit) {
        const ssize_t count = recv(fd, block, sizeof block, MSG_DONTWAIT);
        if (count > 0) {
            in.append(block, static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // the other end has closed, or the connection failed
    }
    return true;
}

long peer_user(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
    return static_cast<long>(credentials.uid);
}
