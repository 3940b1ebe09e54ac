// The terminal's one write policy on a pipe that fills: a frame is written
// as far as the reader takes it and the rest kept, never waited for; every
// other write (the start-up question among them) waits for the frame to go
// and then for all of its own bytes, however full the terminal is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "devices/terminal/terminal_write.hpp"

namespace {

struct FullPipe {
    int read_end, write_end;
};

// A pipe written without waiting, filled until it takes no more.
FullPipe full_pipe() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    set_output_without_waiting(ends[1]);
    const std::string block(4096, 'x');
    while (write(ends[1], block.data(), block.size()) > 0) {
    }
    return {ends[0], ends[1]};
}

// Reads everything after a while, until the writing end is closed; gives the bytes.
std::string drain_later(int fd) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string all;
    char bytes[65536];
    for (ssize_t count; (count = read(fd, bytes, sizeof bytes)) > 0;)
        all.append(bytes, static_cast<std::size_t>(count));
    return all;
}

TEST(TerminalWrite, AFrameIsKeptWhereTheTerminalIsFullAndEverythingElseWaits) {
    FullPipe pipe_ = full_pipe();
    const std::size_t filled = static_cast<std::size_t>(fcntl(pipe_.write_end, F_GETPIPE_SZ));
    frame_output.bytes = std::string(10000, 'f');
    start_frame_output(pipe_.write_end);
    // The frame does not wait: all of it is still there, nothing was lost.
    EXPECT_FALSE(push_frame_output(pipe_.write_end));
    EXPECT_EQ(frame_output.bytes.size(), 10000U);

    std::string read_back;
    std::thread reader([&] { read_back = drain_later(pipe_.read_end); });
    // The start-up question and the like: after the frame, and all of it.
    const std::string question = "\x1b[c" + std::string(200000, 'q');
    write_to_terminal(pipe_.write_end, question.data(), question.size());
    EXPECT_TRUE(frame_output.bytes.empty());
    close(pipe_.write_end);
    reader.join();
    close(pipe_.read_end);
    ASSERT_GE(read_back.size(), filled);
    const std::string after_filling = read_back.substr(read_back.find_first_not_of('x'));
    EXPECT_EQ(after_filling, std::string(10000, 'f') + question);
}

TEST(TerminalWrite, ATerminalGoneLosesTheRestWithoutWaiting) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    set_output_without_waiting(ends[1]);
    close(ends[0]);
    signal(SIGPIPE, SIG_IGN);
    frame_output.bytes = std::string(100, 'f');
    start_frame_output(ends[1]);
    EXPECT_TRUE(frame_output.bytes.empty());  // gone: nothing kept to retry
    const std::string text(100000, 't');
    write_to_terminal(ends[1], text.data(), text.size());  // returns at once
    close(ends[1]);
    signal(SIGPIPE, SIG_DFL);
}

}  // namespace
