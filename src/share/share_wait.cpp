// The share in the device's one wait: the show's socket and its followers,
// or a follower's connection, whichever this process has.
#include "share/share_parts.hpp"

int share_poll_fds(pollfd* fds, int room) {
    if (share_is_open()) return server_poll_fds(fds, room);
    if (client_joined()) return client_poll_fds(fds, room);
    return 0;
}

void share_poll_done(const pollfd* fds, int count) {
    if (share_is_open()) {
        server_poll_done(fds, count);
    } else if (client_joined()) {
        client_poll_done(fds, count);
    }
}

bool share_take_key(KeyCode* key) {
    if (share_is_open()) return server_take_key(key);
    if (client_joined() && client_take_news()) {
        *key = ShareNewsKey;
        return true;
    }
    return false;
}
