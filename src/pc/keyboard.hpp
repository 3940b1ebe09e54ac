// The BIOS keyboard buffer: keystrokes waiting to be read, oldest first.
#pragma once

#include "pc/console.hpp"

constexpr int KeyboardBufferSize = 15;  // the BIOS buffer holds 15 keystrokes

struct KeyboardBuffer {
    KeyCode keys[KeyboardBufferSize];
    int first;  // index of the oldest keystroke
    int count;
};
// Written by: read_key, peek_key, wait_ms and keyboard_buffer_put.
extern KeyboardBuffer keyboard_buffer;

void keyboard_buffer_put(KeyCode key);
void keyboard_buffer_clear();
