// The program entry: the command line, start-up, the console set-up and
// the collecting of the DocumentList, then the document loop or the
// no-file ending.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/files.hpp"
#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "korvex_version.hpp"
#include "pc/console.hpp"
#include "record/record.hpp"
#include "run/run.hpp"
#include "transitions/transitions.hpp"

int run_document_loop();

constexpr char UsageText[] =
    "Usage: korvex [OPTION]... [PATTERN]...\n"
    "Show the documents whose screen images (.DEB) the patterns match, each\n"
    "with its text (.DET) in a window over it. Without a pattern, ask for one.\n"
    "\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "      --seed=N        fix the random choice of transitions\n"
    "      --colors=MODE   auto, truecolor, 256 or 16 colours\n"
    "      --record=FILE   record the show as an asciicast v2 file\n"
    "\n"
    "Keys: PgDn PgUp Up Down Home End scroll, F9 auto-scroll, + - * its speed,\n"
    "Left Right Space the text colour, F10 blink or bright backgrounds,\n"
    "F1 help, F2 shell, F5 previous, F6 next, F7 blank, F8 print, Esc quit.\n"
    "\n"
    "Exit status: 0 normal end, 1 Esc, 2 usage error or no terminal,\n"
    "4 no matching file.\n";

constexpr auto& VersionText = KorvexVersionText;

// Options recognised on the command line; the rest are patterns.
struct CommandLine {
    bool help, version;
    bool seed_given;
    std::uint16_t seed;
    int first_pattern;  // index in argv of the first pattern
    int pattern_count;
    char** patterns;
};

static bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

static int usage_error(const char* problem, const char* argument) {
    std::fprintf(stderr, "korvex: %s '%s'\nTry 'korvex --help' for more information.\n", problem, argument);
    return ExitUsage;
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
        } else if (starts_with(argument, "--record=") && argument[9] != '\0') {
            host_options.record_file = argument + 9;
        } else {
            return usage_error("unknown option", argument);
        }
    }
    return 0;
}

// Every record of the run as it is when the program starts.
static void reset_run() {
    reset_pc();
    reset_host();
    record_finish();
    if (line_count > 0) release_line_table();
    document_count = 0;
    current_document = 0;
    previous_effect = 0;
    host_options = HostOptions{ColourMode::automatic, nullptr};
}

int korvex_main(int argc, char** argv) {
    reset_run();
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
    return run_document_loop();
}
