// The terminal's one write policy: a single loop over write(2) that
// retries interruptions, stops at a terminal gone away, and on a full
// terminal either gives up for now (a frame) or waits for it (all else).
#include "devices/terminal/terminal_write.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

FrameOutput frame_output;

void set_output_without_waiting(int tty) {
    const int flags = fcntl(tty, F_GETFL);
    if (flags >= 0) fcntl(tty, F_SETFL, flags | O_NONBLOCK);
}

enum class Written { all, full, gone };

// Writes from `*sent` on; with `wait` a full terminal is waited for.
static Written write_bytes(int tty, const char* bytes, std::size_t length, std::size_t* sent, bool wait) {
    while (*sent < length) {
        const ssize_t written = write(tty, bytes + *sent, length - *sent);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait) return Written::full;
            pollfd output = {tty, POLLOUT, 0};
            if (poll(&output, 1, -1) < 0 && errno != EINTR) return Written::gone;
            if (output.revents & (POLLERR | POLLHUP | POLLNVAL)) return Written::gone;
            continue;
        }
        if (written <= 0) return Written::gone;
        *sent += static_cast<std::size_t>(written);
    }
    return Written::all;
}

void write_to_terminal(int tty, const char* bytes, std::size_t length, bool after_frame) {
    if (tty < 0) return;
    if (after_frame) finish_frame_output(tty);
    std::size_t sent = 0;
    (void)write_bytes(tty, bytes, length, &sent, true);
}

void start_frame_output(int tty) {
    frame_output.sent = 0;
    push_frame_output(tty);
}

bool push_frame_output(int tty) {
    if (write_bytes(tty, frame_output.bytes.data(), frame_output.bytes.size(), &frame_output.sent, false) ==
        Written::full)
        return false;
    drop_frame_output();  // all of it taken, or the terminal has gone
    return true;
}

void finish_frame_output(int tty) {
    if (write_bytes(tty, frame_output.bytes.data(), frame_output.bytes.size(), &frame_output.sent, true) !=
        Written::full)
        drop_frame_output();
}

void drop_frame_output() {
    frame_output.bytes.clear();
    frame_output.sent = 0;
}
