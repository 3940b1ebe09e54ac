// What the printer and the shell share in starting a host program: the child
// is given the signals as a freshly started program has them.
#pragma once

// In a child between fork and exec: every signal back to its default action
// and none blocked, whatever KORVEX had set. Async-signal-safe.
void reset_child_signals();
