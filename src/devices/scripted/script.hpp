// The scripted device's record, for tests: keys that arrive at given
// virtual times, the virtual clock, and everything the program showed,
// waited for and printed on the console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include "pc/frame.hpp"
#include "pc/key_codes.hpp"
#include "pc/virtual_clock.hpp"

struct ScriptedKey {
    std::int64_t at_ns;  // virtual time at which the keystroke arrives
    KeyCode key;
    std::function<void()> before;  // run just before the key arrives (the world changing meanwhile)
};

struct ScriptedWait {
    std::uint16_t milliseconds;
    std::size_t frame;  // index in Script::frames of the screen shown during the wait
    std::int64_t at_ns;
};

struct ConsoleWrite {
    std::string text;
    int attribute;
};

struct Script {
    std::deque<ScriptedKey> keys;
    VirtualClock clock;                  // moved only by waits and polls
    std::int64_t give_up_at_ns;          // virtual time past which idling with no key left fails
    std::vector<ScreenFrame> frames;     // every distinct screen shown, in order (up to frame_limit)
    std::size_t frame_limit = SIZE_MAX;  // distinct screens past this many are not kept (a fuzzer checks one)
    std::size_t frames_kept = 0;         // distinct screens kept so far
    bool newest_frame_only = false;      // frames holds only the newest kept (the one a fuzzer renders)
    std::vector<ScriptedWait> waits;
    std::vector<ConsoleWrite> console_writes;
    std::int64_t shows;  // device_show calls
    int polls;           // device_wait_key calls
    int hand_overs, take_backs, leaves;
    bool entered;  // the full screen is up
};
// Written by: the scripted device; read by the tests.
extern Script script;

// Raised when the program waits for a key that the script does not hold, or
// idles with no key left past give_up_at_ns.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Starts a new script: clock at 0, the time of day at `time_of_day_ms`, every
// frame kept (the frames' storage is kept for the next script, so that a run
// after run does not allocate it again).
void script_reset(std::int64_t time_of_day_ms = 10LL * 3600 * 1000);
// A keystroke that arrives at virtual time at_ms (0: as soon as anything waits).
void script_key(KeyCode key, std::int64_t at_ms = 0);
void script_keys(std::initializer_list<KeyCode> keys, std::int64_t at_ms = 0);
// A keystroke that arrives after `before` has run, e.g. after a file has gone.
void script_key_after(KeyCode key, std::function<void()> before);
// A change of the watched files, settled, at virtual time at_ms (0: as soon as
// anything waits), after `change` has changed them: what the terminal
// device gives when an editor saves.
void script_change(std::function<void()> change, std::int64_t at_ms = 0);
// The screen as last shown, one row of 80 characters (glyph bytes) a line.
std::string script_row_text(const ScreenFrame& frame, int row);
