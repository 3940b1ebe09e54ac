// An export kept up to date: after the first one, each save that settles
// has the whole export made again from the files as they are then, by the
// same temporary-file rule, until a signal (Ctrl-C) ends the program; a
// line on standard error says what was written each time.
#include <cstdio>

#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "pc/console.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"
#include "run/run.hpp"
#include "run/show_html.hpp"
#include "settings/host_options.hpp"
#include "transitions/transitions.hpp"

static void tell_written(LiveExport what, bool first) {
    const char* target = what == LiveExport::page ? html_show.file : host_options.export_path;
    const char* watching = first ? "; watching the show's files (Ctrl-C ends)" : "";
    if (what == LiveExport::show && host_options.export_kind == ExportKind::png)
        std::fprintf(stderr, "korvex: wrote the pictures in %s%s\n", quoted_name(target).c_str(), watching);
    else
        std::fprintf(stderr, "korvex: wrote %s%s\n", quoted_name(target).c_str(), watching);
}

// One export from the start, as a fresh run makes it: the same seed gives
// the same transitions.
static int export_again(LiveExport what) {
    std::string failure;
    reset_pc();
    set_up_console();
    previous_effect = 0;
    seed_random(live_show.seed);
    current_document = 0;
    if (live_show.art) {
        collect_art_at_start();
        std::string art_failure;
        if (!outputs_spare_inputs(art_failure)) {
            std::fprintf(stderr, "korvex: %s\n", art_failure.c_str());
            return ExitUsage;
        }
        return what == LiveExport::page ? write_show_html() : run_art_loop();
    }
    const bool collected = collect_show(failure);
    // A directory the show has come to need that cannot be watched: said once.
    if (live_state.watch_failure != live_state.watch_failure_told && !live_state.watch_failure.empty())
        std::fprintf(stderr, "korvex: %s; saves there are not followed\n", live_state.watch_failure.c_str());
    live_state.watch_failure_told = live_state.watch_failure;
    if (!collected) {
        std::fprintf(stderr, "korvex: %s; nothing written\n", failure.c_str());
        return ExitUsage;
    }
    // A save may have made an output one of the show's own files (the deck naming it as art).
    if (!outputs_spare_inputs(failure)) {
        std::fprintf(stderr, "korvex: %s\n", failure.c_str());
        return ExitUsage;
    }
    return what == LiveExport::page ? write_show_html() : run_document_loop(1);
}

int keep_export_current(LiveExport what, int first_code) {
    // What cannot be exported at all at the start is not waited on.
    if (first_code == ExitUsage || first_code == ExitNoFile) return first_code;
    if (first_code == ExitNormal)
        tell_written(what, true);
    else
        std::fputs("korvex: watching the show's files (Ctrl-C ends)\n", stderr);
    for (;;) {
        int signal_number = 0;
        if (!watch_wait(&signal_number)) {
            watch_stop();
            return signal_number != 0 ? ExitOnSignal + signal_number : ExitUsage;
        }
        if (export_again(what) == ExitNormal) tell_written(what, false);
    }
}
