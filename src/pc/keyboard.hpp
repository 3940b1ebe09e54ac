// The emulated PC's keyboard and clock as the BIOS gives them: keystrokes
// read and peeked from the BIOS keyboard buffer, the tick count, and the
// timer wait, during which keys that arrive are kept in the buffer.
#pragma once

#include <cstdint>

#include "pc/key_codes.hpp"

KeyCode read_key();          // waits for a keystroke and removes it
KeyCode peek_key();          // 0 when none waits, FFFFh for a waiting 0000h
std::uint32_t read_ticks();  // BIOS ticks since midnight, ~18.2 a second
void wait_ms(std::uint16_t milliseconds);

constexpr int KeyboardBufferSize = 15;  // the BIOS buffer holds 15 keystrokes

// The BIOS keyboard buffer: keystrokes waiting to be read, oldest first.
struct KeyboardBuffer {
    KeyCode keys[KeyboardBufferSize];
    int first;  // index of the oldest keystroke
    int count;
};
// Written by: read_key, peek_key, wait_ms and keyboard_buffer_put.
extern KeyboardBuffer keyboard_buffer;

void keyboard_buffer_put(KeyCode key);
void keyboard_buffer_clear();

// The show's files have changed since the viewer last looked: a device gave
// FilesChangedKey during a wait. Written by: the keyboard's waits; cleared
// by the viewer when it returns for the change.
extern bool show_files_changed;
