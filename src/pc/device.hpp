// The device seam: what the emulated PC needs from a device to show the
// screen memory and to read keys and time, and the terminal handed to the
// viewer's command shell and back. Each folder of src/devices/
// implements it, chosen at link time: the terminal device (korvex), the
// scripted device (the tests), the offscreen device (korvex-export) and the
// browser device (the player). A device hands each frame it shows to record_frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include "pc/key_codes.hpp"

// Nanoseconds on a monotonic clock (the scripted device's is virtual).
std::int64_t device_now_ns();

// BIOS ticks since local midnight at the current instant.
std::uint32_t device_ticks();

// The instant, on device_now_ns's clock, at which the tick count next changes.
std::int64_t device_next_tick_ns();

// The instant at which the tick count reaches `tick` (now when it already
// has; midnight when it does not before then).
std::int64_t device_tick_ns(std::uint32_t tick);

// Shows screen_memory and the console state (cursor, blink mode) now. Enters
// the full screen first if it has not been entered yet.
void device_show();

// Waits until a keystroke arrives or the deadline (device_now_ns's clock)
// passes, whichever comes first, keeping the screen shown meanwhile (blinking
// cells included). Gives true and the key's KeyCode when one arrived. A
// deadline of INT64_MAX waits for a key however long it takes.
bool device_wait_key(std::int64_t deadline_ns, KeyCode* key);

// Tells the device that wait_ms is about to wait this long (the scripted
// device keeps a record of every wait; the terminal device has no use for it).
void device_note_wait(std::uint16_t milliseconds);

// Leaves the full screen and puts the terminal back as it was found. Does
// nothing when it was never entered.
void device_leave();

// Writes console text onto the user's own terminal (or standard output with
// no terminal) in the given attribute, for console output made after the full
// screen has been left (the exit banner). Colours are reset after it.
void device_console_write(const char* text, std::size_t length, int attribute);

// Hands the terminal over in its normal modes, showing screen_memory as the
// console left it with the cursor where the console has it; and takes it back
// afterwards, the next frame being a full repaint.
void device_hand_over();
void device_take_back();
