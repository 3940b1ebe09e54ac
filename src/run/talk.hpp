// The talk seam: a show shared for the speaker's presenter screen and for
// mirrors to join (--share), and those two followers (--presenter,
// --follow). src/run/talk/ implements it; korvex-export and the browser
// player link src/run/talk/no_talk.cpp, which shares nothing.
#pragma once

#include "run/command_line.hpp"

// Opens the show's socket under --share's name (or the show's default);
// false, with one `korvex:` line on standard error, when it cannot be.
bool start_sharing(const CommandLine& line);
// The current document's papers for a presenter (its name and notes, the
// next document's name and first lines), while the show is shared.
void keep_speaker_papers();
// Tells the followers that the show has ended and closes the socket.
void stop_sharing();

// korvex --follow or --presenter: joins the show and follows it until it
// ends (0) or the follower is left (Esc on a mirror); gives the exit code.
int run_follower(const CommandLine& line);
