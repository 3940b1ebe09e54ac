// What the share's files tell each other: the show's side and a follower's
// side of the device's wait, and the one write that never waits.
#pragma once

#include <poll.h>

#include <string>

#include "share/share.hpp"

int server_poll_fds(pollfd* fds, int room);
void server_poll_done(const pollfd* fds, int count);
bool server_take_key(KeyCode* key);
bool client_joined();
int client_poll_fds(pollfd* fds, int room);
void client_poll_done(const pollfd* fds, int count);
bool client_take_news();

// Sends what `out` holds on a non-blocking socket, as much as it takes now,
// and drops what went; false when the connection has failed.
bool send_pending(int fd, std::string& out);
// Reads what has come into `in`, at most `limit` bytes in all; false when
// the connection has ended or failed.
bool receive_into(int fd, std::string& in, std::size_t limit);
// The user id of the process at the other end of a unix socket, or -1.
long peer_user(int fd);
