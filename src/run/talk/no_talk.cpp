// The talk seam of the programs that share no show: korvex-export and the
// browser player (whose command lines never ask for it).
#include "host/exit_codes.hpp"
#include "run/talk.hpp"

bool start_sharing(const CommandLine&) { return false; }
void keep_speaker_papers() {}
void stop_sharing() {}
int run_follower(const CommandLine&) { return ExitUsage; }
