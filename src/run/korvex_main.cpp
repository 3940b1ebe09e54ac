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
#include "run/run.hpp"
#include "run/show_html.hpp"
#include "settings/host_options.hpp"
#include "transitions/transitions.hpp"

int run_document_loop(int first_document);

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
}

// --html: the documents collected as the show would collect them, written
// into one page; nothing is shown here.
static int write_page(const CommandLine& line) {
    if (line.pattern_count == 0) return usage_error("korvex", "--html needs a pattern:", html_show.file);
    html_show.font_width = host_options.font_width;
    html_show.seed_given = line.seed_given;
    html_show.seed = line.seed;
    for (int i = 0; i < line.pattern_count; ++i) collect_documents(line.patterns[i]);
    if (document_count == 0) {
        std::fputs("korvex: no file matches the patterns\n", stderr);
        return ExitNoFile;
    }
    return write_show_html();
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

    if (html_show.file != nullptr) return write_page(line);

    seed_random(line.seed_given ? line.seed : static_cast<std::uint16_t>(std::time(nullptr) & 0xFFFF));
    static char typed_pattern[PathLimit];
    const bool prompted = line.pattern_count == 0;
    if (prompted && !prompt_for_pattern(typed_pattern)) {
        // Input ended before a word: there is nothing to search.
        typed_pattern[0] = '\0';
    }

    set_text_mode(3);
    set_cursor_shape(0);
    select_video_buffer();
    set_line_wrap(0);

    if (prompted) {
        if (typed_pattern[0] != '\0') collect_documents(typed_pattern);
    } else {
        for (int i = 0; i < line.pattern_count; ++i) collect_documents(line.patterns[i]);
    }
    if (document_count == 0) return end_no_file();
    return run_document_loop(start.first_document);
}
