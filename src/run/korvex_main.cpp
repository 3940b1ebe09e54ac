// The program entry: the command line, start-up, the console set-up and
// the collecting of the DocumentList, then the document loop or the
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
#include "run/live.hpp"
#include "run/run.hpp"
#include "run/show_html.hpp"
#include "settings/host_options.hpp"
#include "transitions/transitions.hpp"

constexpr char UsageText[] =
    "Usage: korvex [OPTION]... [PATTERN]...\n"
    "       korvex --deck=FILE [OPTION]...\n"
    "Show the documents whose screen images (.DEB) the patterns match, each\n"
    "with its text (.DET) in a window over it; a directory's name shows the\n"
    "screen images in it. Without a pattern, ask for one.\n"
    "\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "      --deck=FILE     show a deck file as it is, converted in memory\n"
    "      --watch         show each save of the show's files at once; with an\n"
    "                      export, write it again after each save until Ctrl-C\n"
    "      --seed=N        fix the random choice of transitions\n"
    "      --colors=MODE   auto, truecolor, 256 or 16 colours\n"
    "      --record=FILE   record the show as an asciicast v2 file\n"
    "\n"
    "Export, with no terminal and no waiting (one of these, not with --record):\n"
    "      --png=DIR       each document as DIR/01-NAME.png, as first shown\n"
    "      --gif=FILE      the whole show as a looping animated GIF\n"
    "      --cast=FILE     the whole show as an asciicast v2 file\n"
    "      --pdf=FILE      a handout: each document's picture and whole text\n"
    "      --html=FILE     the whole show as one page that plays it in a browser\n"
    "      --title=TEXT    the page's title for --html (the first document's first line)\n"
    "      --hold=SECONDS  how long --gif and --cast hold each document (3)\n"
    "      --font-width=W  8 or 9 pixels a character: --png --gif --pdf --html (8)\n"
    "      --paper=SIZE    a4 or letter pages for --pdf (a4)\n"
    "  A FILE of - is standard output (not a terminal); a device or FIFO is written into.\n"
    "  e.g. korvex --png=out 'samples/*'   korvex --gif=show.gif --hold=2 'samples/*'\n"
    "       korvex --deck=deck.txt --watch   korvex --deck=deck.txt --html=show.html\n"
    "\n"
    "Keys: PgDn PgUp Up Down Home End scroll, F9 auto-scroll, + - * its speed,\n"
    "Left Right Space the text colour, F10 blink or bright backgrounds,\n"
    "F1 help, F2 shell, F5 previous, F6 next, F7 blank, F8 print, Esc quit.\n"
    "Alt-1 ... Alt-0 are F1 ... F10 too, for terminals that take F1 or F10.\n"
    "\n"
    "Exit status: 0 normal end, 1 Esc, 2 usage error, no terminal or an export\n"
    "that could not be written, 3 an export that stopped at a document it could\n"
    "not read, 4 no matching file.\n";

constexpr auto& VersionText = KorvexVersionText;

// Options recognised on the command line; the rest are patterns.
struct CommandLine {
    bool help, version;
    bool seed_given;
    std::uint16_t seed;
    int outputs;  // how many of --png, --gif, --cast, --pdf, --html and --record were given
    bool hold_given, font_width_given, paper_given, title_given;
    const char* deck;  // --deck's file, or nullptr
    bool watch;
    int first_pattern;  // index in argv of the first pattern
    int pattern_count;
    char** patterns;
};

static bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The argument stands in quotes, or in its escaped $'...' form when it
// holds bytes that must not reach the terminal as they are.
static int usage_error(const char* problem, const char* argument) {
    const std::string quoted = quoted_name(argument);
    const char* quote = quoted == argument ? "'" : "";
    std::fprintf(stderr, "korvex: %s %s%s%s\nTry 'korvex --help' for more information.\n", problem, quote,
                 quoted.c_str(), quote);
    return ExitUsage;
}

// The export an option asks for, if it is one.
static ExportKind export_option(const char* argument) {
    if (starts_with(argument, "--png=")) return ExportKind::png;
    if (starts_with(argument, "--gif=")) return ExportKind::gif;
    if (starts_with(argument, "--cast=")) return ExportKind::cast;
    if (starts_with(argument, "--pdf=")) return ExportKind::pdf;
    return ExportKind::none;
}

constexpr double MaxHoldSeconds = 3600;

static int usage_error(const char* problem) {
    std::fprintf(stderr, "korvex: %s\nTry 'korvex --help' for more information.\n", problem);
    return ExitUsage;
}

// The outputs and the options that go with them, once the line is read.
static int check_outputs(const CommandLine& line) {
    if (line.help || line.version) return 0;
    if (line.outputs > 1)
        return usage_error("--png, --gif, --cast, --pdf, --html and --record cannot be given together");
    const ExportKind kind = host_options.export_kind;
    if (line.hold_given && kind != ExportKind::gif && kind != ExportKind::cast)
        return usage_error("--hold goes with --gif or --cast");
    if (line.font_width_given && kind != ExportKind::png && kind != ExportKind::gif &&
        kind != ExportKind::pdf && html_show.file == nullptr)
        return usage_error("--font-width goes with --png, --gif, --pdf or --html");
    if (line.paper_given && kind != ExportKind::pdf) return usage_error("--paper goes with --pdf");
    if (line.title_given && html_show.file == nullptr) return usage_error("--title goes with --html");
    if (line.deck != nullptr && line.pattern_count > 0)
        return usage_error("--deck shows the deck's documents: give it no PATTERN");
    if (kind != ExportKind::none && line.pattern_count == 0 && line.deck == nullptr)
        return usage_error("an export needs at least one PATTERN or --deck");
    if (line.watch && line.pattern_count == 0 && line.deck == nullptr)
        return usage_error("--watch needs a PATTERN or --deck");
    return 0;
}

// Fills the command line record; gives 0, or the exit code of a usage error.
static int parse_command_line(int argc, char** argv, CommandLine& line) {
    static char* patterns[4096];
    line = CommandLine{};
    line.patterns = patterns;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (options_end || argument[0] != '-' || argument[1] == '\0') {
            if (line.pattern_count == static_cast<int>(std::size(patterns)))
                return usage_error("too many patterns", argument);
            patterns[line.pattern_count++] = argv[i];
        } else if (std::strcmp(argument, "--") == 0) {
            options_end = true;
        } else if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
            line.help = true;
        } else if (std::strcmp(argument, "-V") == 0 || std::strcmp(argument, "--version") == 0) {
            line.version = true;
        } else if (starts_with(argument, "--seed=")) {
            char* end = nullptr;
            const unsigned long seed = std::strtoul(argument + 7, &end, 10);
            if (argument[7] == '\0' || *end != '\0' || seed > 65535) {
                return usage_error("the seed must be a number from 0 to 65535:", argument);
            }
            line.seed_given = true;
            line.seed = static_cast<std::uint16_t>(seed);
        } else if (starts_with(argument, "--colors=")) {
            const char* mode = argument + 9;
            if (std::strcmp(mode, "auto") == 0)
                host_options.colours = ColourMode::automatic;
            else if (std::strcmp(mode, "truecolor") == 0)
                host_options.colours = ColourMode::truecolor;
            else if (std::strcmp(mode, "256") == 0)
                host_options.colours = ColourMode::xterm256;
            else if (std::strcmp(mode, "16") == 0)
                host_options.colours = ColourMode::ansi16;
            else
                return usage_error("the colours must be auto, truecolor, 256 or 16:", argument);
        } else if (starts_with(argument, "--deck=")) {
            if (argument[7] == '\0') return usage_error("the option needs a deck file:", argument);
            line.deck = argument + 7;
        } else if (std::strcmp(argument, "--watch") == 0) {
            line.watch = true;
        } else if (starts_with(argument, "--html=") && argument[7] != '\0') {
            html_show.file = argument + 7;
            ++line.outputs;
        } else if (starts_with(argument, "--title=")) {
            if (argument[8] == '\0') return usage_error("the option needs a text:", argument);
            html_show.title = argument + 8;
            line.title_given = true;
        } else if (starts_with(argument, "--record=") && argument[9] != '\0') {
            host_options.record_file = argument + 9;
            ++line.outputs;
        } else if (const ExportKind kind = export_option(argument); kind != ExportKind::none) {
            const char* path = std::strchr(argument, '=') + 1;
            if (*path == '\0') return usage_error("the option needs a file or directory name:", argument);
            host_options.export_kind = kind;
            host_options.export_path = path;
            ++line.outputs;
        } else if (starts_with(argument, "--hold=")) {
            char* end = nullptr;
            const double seconds = std::strtod(argument + 7, &end);
            if (argument[7] == '\0' || *end != '\0' || !(seconds >= 0 && seconds <= MaxHoldSeconds)) {
                return usage_error("the hold must be a number of seconds from 0 to 3600:", argument);
            }
            host_options.hold_ms = static_cast<std::int64_t>(seconds * 1000 + 0.5);
            line.hold_given = true;
        } else if (std::strcmp(argument, "--font-width=8") == 0 ||
                   std::strcmp(argument, "--font-width=9") == 0) {
            host_options.font_width = argument[13] - '0';
            line.font_width_given = true;
        } else if (starts_with(argument, "--font-width=")) {
            return usage_error("the font width must be 8 or 9:", argument);
        } else if (std::strcmp(argument, "--paper=a4") == 0 || std::strcmp(argument, "--paper=letter") == 0) {
            host_options.paper = argument[8] == 'a' ? PaperSize::a4 : PaperSize::letter;
            line.paper_given = true;
        } else if (starts_with(argument, "--paper=")) {
            return usage_error("the paper must be a4 or letter:", argument);
        } else {
            return usage_error("unknown option", argument);
        }
    }
    return check_outputs(line);
}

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

// --html: the documents collected as the show would collect them, written
// into one page; nothing is shown here.
static int write_page(const CommandLine& line) {
    if (line.pattern_count == 0 && line.deck == nullptr)
        return usage_error("--html needs a pattern:", html_show.file);
    html_show.font_width = host_options.font_width;
    html_show.seed_given = line.seed_given;
    html_show.seed = line.seed;
    if (!collect_at_start(line, nullptr)) return ExitUsage;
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
    if (const int code = parse_command_line(argc, argv, line); code != 0) return code;
    if (line.help) {
        standard_output(UsageText);
        return ExitNormal;
    }
    if (line.version) {
        standard_output(VersionText);
        return ExitNormal;
    }

    live_show = LiveShow{line.deck, line.watch, false, line.patterns, line.pattern_count, 0};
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

    set_up_console();
    if (!collect_at_start(line, prompted ? typed_pattern : nullptr)) return ExitUsage;
    if (document_count == 0) return end_no_file();
    const int code = run_document_loop(start.first_document);
    return line.watch && exporting ? keep_export_current(LiveExport::show, code) : code;
}
