// The frames on their way to a terminal that may take them slowly: the
// terminal is written without waiting, what it has not taken yet is kept,
// and a new frame is only rendered once the one before has gone, so over a
// slow link frames are dropped rather than queued.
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

// Starts writing the frame rendered into frame_output.bytes (rendered
// there, when nothing was left of the one before, so one buffer serves).
void start_frame_output(int tty);

// Writes what the terminal takes now; true when nothing is left to write.
// A terminal that has gone away loses what is left.
bool push_frame_output(int tty);

// Waits until the terminal has taken all that is left (before other
// output, such as leaving the full screen).
void finish_frame_output(int tty);

// Forgets what is left (the terminal was given back and taken again: a
// full repaint follows).
void drop_frame_output();
