// The one way anything is written to the terminal. Its descriptor never
// blocks: a frame is written as far as the terminal takes it and the rest
// kept for the next chance, so over a slow link frames are dropped rather
// than queued (a new one is only painted once the one before has gone).
// Every other write (entering and leaving the full screen, the start-up
// questions, the palette, the notice) first lets the frame on its way
// finish, then waits until the terminal has taken all of it. Interrupted
// writes are retried; a terminal that has gone away loses what is left.
// Async-signal-safe where a signal handler calls it (write_to_terminal).
#pragma once

#include <cstddef>
#include <string>

struct FrameOutput {
    std::string bytes;  // the frame being written
    std::size_t sent;   // how many of them the terminal has taken
};
// Written by: the terminal device.
extern FrameOutput frame_output;

// Makes the terminal's writes return at once when it cannot take more.
void set_output_without_waiting(int tty);

// Writes all the bytes, waiting while the terminal takes them (after the
// frame on its way, unless `after_frame` is false: a signal handler's
// write, which must not touch the frame's buffer).
void write_to_terminal(int tty, const char* bytes, std::size_t length, bool after_frame = true);

// Starts writing the frame painted into frame_output.bytes (painted
// there, when nothing was left of the one before, so one buffer serves).
void start_frame_output(int tty);

// Writes what the terminal takes now; true when nothing is left to write.
bool push_frame_output(int tty);

// Waits until the terminal has taken all that is left of the frame.
void finish_frame_output(int tty);

// Forgets what is left (the terminal was given back and taken again: a
// full repaint follows).
void drop_frame_output();
