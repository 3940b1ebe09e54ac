// The browser player's live authoring: none. A page holds its documents
// (korvex --html writes them in) and has neither a deck to convert nor
// files to watch, so the show there runs as it always has; its art comes
// converted already (page_art.cpp).
#include <cstdio>

#include "host/exit_codes.hpp"
#include "run/live.hpp"
#include "run/run.hpp"

LiveShow live_show;

void reset_live() { live_show = LiveShow{}; }

bool collect_show_at_start() {
    std::fputs("korvex: a deck is shown by the program, not in a browser\n", stderr);
    return false;
}

bool start_watching(bool) {
    std::fputs("korvex: nothing is watched in a browser\n", stderr);
    return false;
}

std::vector<std::string> show_source_files() { return {}; }

void show_unreadable_document() {}

ShowChange follow_show_change() { return ShowChange::same_document; }

int keep_export_current(LiveExport, int first_code) { return first_code; }
