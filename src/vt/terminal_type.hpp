// The terminal type as the device, the recording and their libraries are
// given it: TERM, or "dumb" when TERM is unset or empty, so that no library
// is ever handed a missing name (unibilium asserts on one and aborts).
#pragma once

// TERM, or "dumb" when it is unset or empty. Never null.
const char* terminal_type();
