// The program entry: the command line read, start-up, the console set-up
// and the collecting of the DocumentList, then the document loop or the
// no-file ending.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "files/files.hpp"
#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "korvex_version.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "record/record.hpp"
#include "run/command_line.hpp"
#include "run/live.hpp"
#include "run/run.hpp"
#include "run/show_html.hpp"
#include "run/talk.hpp"
#include "settings/host_options.hpp"
#include "transitions/transitions.hpp"

constexpr auto& VersionText = KorvexVersionText;

// Every record of the run as it is when the program starts.
static void reset_run() {
    reset_pc();
    reset_host();
    record_finish(device_now_ns());
    if (line_count > 0) release_line_table();
    document_count = 0;
    current_document = 0;
    previous_effect = 0;
    transitions_at_once = false;
    host_options = DefaultHostOptions;
    html_show = DefaultHtmlShow;
    reset_live();
}

void set_up_console() {
    set_text_mode(3);
    set_cursor_shape(0);
    select_video_buffer();
    set_line_wrap(0);
}

// The documents at start-up: the deck's, or the patterns' (false: the deck
// does not convert).
static bool collect_at_start(const CommandLine& line, const char* typed_pattern) {
    if (line.deck != nullptr) return collect_show_at_start();
    if (typed_pattern != nullptr) {
        if (typed_pattern[0] != '\0') collect_documents(typed_pattern);
        return true;
    }
    for (int i = 0; i < line.pattern_count; ++i) collect_documents(line.patterns[i]);
    return true;
}

// The outputs checked against the show's files once they are collected,
// before anything is written; false, with the message, when one is among them.
static bool outputs_spare_inputs_at_start() {
    std::string failure;
    if (outputs_spare_inputs(failure)) return true;
    std::fprintf(stderr, "korvex: %s\n", failure.c_str());
    return false;
}

// --html: the documents collected as the show would collect them, written
// into one page; nothing is shown here.
static int write_page(const CommandLine& line) {
    if (line.pattern_count == 0 && line.deck == nullptr)
        return usage_error("korvex", "--html needs a pattern:", html_show.file);
    html_show.font_width = host_options.font_width;
    html_show.seed_given = line.seed_given;
    html_show.seed = line.seed;
    if (line.art) {
        collect_art_at_start();
        if (!outputs_spare_inputs_at_start()) return ExitUsage;
        return write_show_html();
    }
    if (!collect_at_start(line, nullptr) || !outputs_spare_inputs_at_start()) return ExitUsage;
    if (document_count == 0) {
        std::fputs("korvex: no file matches the patterns\n", stderr);
        report_diagnostic();  // why a directory gave nothing
        return ExitNoFile;
    }
    const int code = write_show_html();
    report_diagnostic();  // the limits reached
    return code;
}

int korvex_page(int argc, char** argv, const char* stream, std::string& page) {
    reset_run();
    page.clear();
    CommandLine line;
    if (const int code = read_command_line(argc, argv, line); code != 0) return code;
    if (line.help || line.version || !line.audience) return ExitNormal;
    live_show = LiveShow{line.deck, false, 0, false, false, line.patterns, line.pattern_count, 0};
    html_show.font_width = host_options.font_width;
    html_show.seed_given = line.seed_given;
    html_show.seed = line.seed;
    html_show.stream = stream;
    if (!collect_at_start(line, nullptr)) return ExitUsage;
    if (document_count == 0) return ExitNoFile;
    return make_show_html(page);
}

int korvex_main(int argc, char** argv, ShowStart start) {
    reset_run();
    transitions_at_once = start.pictures_at_once;
    CommandLine line;
    if (const int code = read_command_line(argc, argv, line); code != 0) return code;
    if (line.help) {
        standard_output(UsageText);
        return ExitNormal;
    }
    if (line.version) {
        standard_output(VersionText);
        return ExitNormal;
    }

    // A follower shows another show: the patterns or the deck only name it.
    if (line.follow || line.presenter) return run_follower(line);

    live_show =
        LiveShow{line.deck, line.art, line.baud, line.watch, false, line.patterns, line.pattern_count, 0};
    const bool exporting = html_show.file != nullptr || host_options.export_kind != ExportKind::none;
    // Watched from the start, so that a save during the first export is not missed.
    if (line.watch && !start_watching(!exporting)) return ExitUsage;
    if (html_show.file != nullptr) {
        const int code = write_page(line);
        return line.watch ? keep_export_current(LiveExport::page, code) : code;
    }

    live_show.seed = line.seed_given ? line.seed : static_cast<std::uint16_t>(std::time(nullptr) & 0xFFFF);
    seed_random(live_show.seed);
    static char typed_pattern[PathLimit];
    const bool prompted = line.pattern_count == 0 && line.deck == nullptr;
    if (prompted && !prompt_for_pattern(typed_pattern)) {
        // Input ended before a word: there is nothing to search.
        typed_pattern[0] = '\0';
    }

    // Collected before the console is set up: a recording opens with its first frame.
    if (line.art) {
        collect_art_at_start();
        if (!outputs_spare_inputs_at_start()) return ExitUsage;
        set_up_console();
        const int code = run_art_loop(start.first_document);
        return line.watch && exporting ? keep_export_current(LiveExport::show, code) : code;
    }
    if (!collect_at_start(line, prompted ? typed_pattern : nullptr) || !outputs_spare_inputs_at_start())
        return ExitUsage;
    set_up_console();
    if (document_count == 0) return end_no_file();
    if (line.share && !start_sharing(line)) return ExitUsage;
    const int code = run_document_loop(start.first_document, start.follows_place);
    stop_sharing();
    return line.watch && exporting ? keep_export_current(LiveExport::show, code) : code;
}
