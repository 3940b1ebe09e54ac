// Writing frames without waiting: the terminal takes what it can, the rest
// stays for the next chance (the device polls for the terminal to be
// writable while it waits), and only finishing waits.
#include "devices/terminal/frame_output.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

FrameOutput frame_output;

void set_output_without_waiting(int tty) {
    const int flags = fcntl(tty, F_GETFL);
    if (flags >= 0) fcntl(tty, F_SETFL, flags | O_NONBLOCK);
}

void start_frame_output(int tty) {
    frame_output.sent = 0;
    push_frame_output(tty);
}

bool push_frame_output(int tty) {
    while (frame_output.sent < frame_output.bytes.size()) {
        const ssize_t written = write(tty, frame_output.bytes.data() + frame_output.sent,
                                      frame_output.bytes.size() - frame_output.sent);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
        if (written <= 0) {
            drop_frame_output();  // the terminal has gone
            return true;
        }
        frame_output.sent += static_cast<std::size_t>(written);
    }
    drop_frame_output();
    return true;
}

void finish_frame_output(int tty) {
    while (!push_frame_output(tty)) {
        pollfd output = {tty, POLLOUT, 0};
        if (poll(&output, 1, -1) < 0 && errno != EINTR) {
            drop_frame_output();
            return;
        }
    }
}

void drop_frame_output() {
    frame_output.bytes.clear();
    frame_output.sent = 0;
}
