// The terminal type as the device, the recording and their libraries are
// given it: TERM, or "dumb" when TERM is unset or empty, so that no library
// is ever handed a missing name (unibilium asserts on one and aborts).
#pragma once

// TERM, or "dumb" when it is unset or empty. Never null.
const char* terminal_type();

// Puts TERM=dumb in the environment when TERM is unset or empty, for a
// library that reads it there itself (libtermkey's termkey_new); gives
// whether it did, for restore_terminal_type.
bool supply_terminal_type();
// Puts TERM back as it was found (unset or empty) after supply_terminal_type.
void restore_terminal_type(bool supplied);
