// korvex's options, one a line, the help text that lists them, and the
// reading of a command line into the settings: each option's value checked
// in its case, then the outputs checked together.
#include "run/command_line.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "host/exit_codes.hpp"
#include "io/io.hpp"
#include "run/show_html.hpp"
#include "settings/audience_options.hpp"
#include "settings/host_options.hpp"

// The long name, the short letter, what the value is (nullptr: none), in
// the order of KorvexOption. A new option is a name there, a row here, a
// case in read_command_line and a line in UsageText (bash completion reads it).
constexpr OptionRow KorvexOptions[KorvexOptionCount] = {
    {"help", 'h', nullptr, HelpOption},
    {"version", 'V', nullptr, VersionOption},
    {"deck", 0, "a deck file", DeckOption},
    {"watch", 0, nullptr, WatchOption},
    {"seed", 's', "a number from 0 to 65535", SeedOption},
    {"colors", 0, "auto, truecolor, 256 or 16", ColoursOption},
    {"record", 0, "a file name", RecordOption},
    {"html", 0, "a file name", HtmlOption},
    {"title", 0, "a text", TitleOption},
    {"png", 0, "a directory name", PngOption},
    {"gif", 0, "a file name", GifOption},
    {"cast", 0, "a file name", CastOption},
    {"pdf", 0, "a file name", PdfOption},
    {"hold", 0, "a number of seconds", HoldOption},
    {"font-width", 0, "8 or 9", FontWidthOption},
    {"paper", 0, "a4 or letter", PaperOption},
    {"art", 0, nullptr, ArtOption},
    {"baud", 0, "a number of bits a second, 300 to 115200", BaudOption, true},
    {"notes", 0, nullptr, NotesOption},
    {"share", 0, "a name", ShareOption, true},
    {"follow", 0, "a name", FollowOption, true},
    {"presenter", 0, "a name", PresenterOption, true},
    {"time", 0, "a number of minutes", TimeOption},
    {"serve", 0, "[ADDRESS:]PORT", ServeOption},
    {"publish", 0, "a URL", PublishOption},
    {"stream", 0, "a URL", StreamOption},
    {"pixels", 0, "auto, kitty, sixel or off", PixelsOption},
};
// A row left out or out of place would read as another option.
static_assert([] {
    // The lambda runs at compile time. A row dropped or swapped in the middle leaves an id that
    // differs from its index; a row missing at the end is filled with zeros by the language, and
    // its null name gives it away.
    for (int i = 0; i < KorvexOptionCount; ++i)
        if (KorvexOptions[i].id != i || KorvexOptions[i].name == nullptr) return false;
    return true;
}());

// One string, joined from its lines. It repeats figures that the code below enforces, such as
// 14400 for --baud alone and 300 to 115200 for its range, so a limit changed there must be changed
// here too.
const char UsageText[] =
    "Usage: korvex [OPTION]... [PATTERN]...\n"
    "       korvex --deck=FILE [OPTION]...\n"
    "       korvex --art [OPTION]... PATTERN...\n"
    "Show the documents whose screen images (.DEB) the patterns match, each\n"
    "with its text (.DET) in a window over it; a directory's name shows the\n"
    "screen images in it. Without a pattern, ask for one.\n"
    "\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "      --deck=FILE     show a deck file as it is, converted in memory\n"
    "      --art           show art as it is: every art file (.ANS .ASC .NFO .DIZ\n"
    "                      .TXT .BIN .XB) and pack (.ZIP ...) the patterns match\n"
    "      --baud[=N]      with --art: each piece drawn as its bytes would arrive\n"
    "                      at N bit/s (300 to 115200; alone 14400); a key ends it\n"
    "      --watch         show each save of the show's files at once; with an\n"
    "                      export, write it again after each save until Ctrl-C\n"
    "  -s, --seed=N        fix the random choice of transitions\n"
    "      --share[=NAME]  let a presenter and mirrors of yours join the show\n"
    "                      (NAME: the show folder's or the deck's name)\n"
    "      --presenter[=NAME]  the speaker's screen of a shared show: notes, the\n"
    "                      next document, the clock; its keys drive the show\n"
    "      --follow[=NAME] a mirror of a shared show; Esc leaves it\n"
    "      --time=MINUTES  with --presenter: the talk's length, for the time left\n"
    "      --colors=MODE   auto, truecolor, 256 or 16 colours\n"
    "      --record=FILE   record the show as an asciicast v2 file\n"
    "      --serve=[ADDRESS:]PORT  serve the show's page to an audience, each\n"
    "                      browser following the show (127.0.0.1 unless given)\n"
    "      --publish=URL   post each move to a pub/sub server's channel (nchan)\n"
    "      --pixels=WAY    the VGA's own pixels: auto, kitty, sixel or off (auto)\n"
    "\n"
    "Export, with no terminal and no waiting (one of these, not with --record):\n"
    "      --png=DIR       each document as DIR/01-NAME.png, as first shown\n"
    "      --gif=FILE      the whole show as a looping animated GIF\n"
    "      --cast=FILE     the whole show as an asciicast v2 file\n"
    "      --pdf=FILE      a handout: each document's picture and whole text\n"
    "      --html=FILE     the whole show as one page that plays it in a browser\n"
    "      --stream=URL    the page for --html follows the show at this event\n"
    "                      stream (a channel that --publish posts to)\n"
    "      --title=TEXT    the page's title for --html (default: the first\n"
    "                      document's first line, the first piece's SAUCE title)\n"
    "      --hold=SECONDS  how long --gif and --cast hold each document (3)\n"
    "      --font-width=W  8 or 9 pixels a character: --png --gif --pdf --html,\n"
    "                      and the show's --pixels (8)\n"
    "      --paper=SIZE    a4 or letter pages for --pdf (a4)\n"
    "      --notes         with --pdf: the speaker's handout, each document's notes\n"
    "                      after its text\n"
    "  A FILE of - is standard output (not a terminal); a device or FIFO is written\n"
    "  into.\n"
    "  e.g. korvex --png=out 'samples/*'  korvex --gif show.gif --hold 2 'samples/*'\n"
    "       korvex --deck=deck.txt --watch   korvex --deck=deck.txt --html=show.html\n"
    "\n"
    "A value follows '=' or comes as the next word (--seed=5, --seed 5, -s5);\n"
    "'--' ends the options, so a PATTERN may then begin with '-'.\n"
    "\n"
    "Keys: PgDn PgUp Up Down Home End scroll, F9 auto-scroll, + - * its speed,\n"
    "Left Right Space the text colour, F10 blink or bright backgrounds,\n"
    "F1 help, F2 shell, F5 previous, F6 next, F7 blank, F8 print, Esc quit.\n"
    "With --art: Down Up a row, PgDn PgUp a screen, Home End, Right Left the\n"
    "columns of wide art, F9 auto-scroll, + - * its speed, F3 the SAUCE record.\n"
    "Alt-1 ... Alt-0 are F1 ... F10 too, for terminals that take F1 or F10.\n"
    "\n"
    "Exit status: 0 normal end, 1 Esc, 2 usage error, no terminal, an export\n"
    "that could not be written or would write over one of the show's own files,\n"
    "or files that cannot be watched, 3 an export that stopped at a document it\n"
    "could not read, 4 no matching file.\n";

// The bound also keeps the conversion to milliseconds small: 3600 seconds become 3,600,000. The
// error text of --hold repeats the figure.
constexpr double MaxHoldSeconds = 3600;
constexpr int DefaultBaud = 14400;  // --baud alone: a modem of the early 1990s

// The result is passed up as read_command_line's own. It has to be nonzero, since the checks take
// 0 to mean that nothing was wrong. Messages given an argument end in a colon, for the argument to
// follow.
static int korvex_usage_error(const std::string& problem, const char* argument = nullptr) {
    return usage_error("korvex", problem, argument);
}

// The last second a four-digit year holds, 9999-12-31T23:59:59Z.
constexpr std::int64_t LastDateSeconds = 253'402'300'799;

// SOURCE_DATE_EPOCH: a plain decimal number of seconds since 1970 becomes
// the handout's date; unset or empty, it is dated now. Anything else (a
// sign, blanks, an exponent, a date too large) is an error, not now.
static int read_source_date() {
    // -1 stands for "no date given", because 0 is a valid date, the first second of 1970.
    host_options.creation_seconds = -1;
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr || *epoch == '\0') return 0;
    std::int64_t seconds = 0;
    for (const char* digit = epoch; *digit != '\0'; ++digit) {
        // The size test comes before the multiplication, so the number cannot overflow however
        // long the text is. The largest value let through is 25340230079; times 10 plus a last
        // digit 9 gives 253402300799, exactly LastDateSeconds.
        if (*digit < '0' || *digit > '9' || seconds > LastDateSeconds / 10) {
            // One past the limit marks the text as refused, so bad characters and too many digits
            // both end in the single error below the loop.
            seconds = LastDateSeconds + 1;
            break;
        }
        // Leading zeros do no harm: "007" gives 7.
        seconds = seconds * 10 + (*digit - '0');
    }
    // The loop's own arithmetic stays within the limit, so what this catches is the mark set when
    // the loop broke off.
    if (seconds > LastDateSeconds)
        return korvex_usage_error(
            "SOURCE_DATE_EPOCH must be a whole number of seconds since 1970, from 0 to 253402300799:", epoch);
    host_options.creation_seconds = seconds;
    return 0;
}
// Declared ahead because check_outputs ends by calling it.
static int check_talk(const CommandLine& line);

// The outputs and the options that go with them, once the line is read.
static int check_outputs(const CommandLine& line) {
    // A request for help or the version skips the checks between options, so --help still works
    // beside options that do not fit together. A bad value is refused earlier, while the line is
    // being read.
    if (line.help || line.version) return 0;
    // This comes before the tests of the export's kind, which holds just the last export named.
    // The count goes up per option given, so --png=a --png=b is refused as well.
    if (line.outputs > 1)
        return korvex_usage_error(
            "--png, --gif, --cast, --pdf, --html and --record cannot be given together");
    // --html and --record have no kind of their own: they show as a file name that is not null. A
    // test for "is this an export" therefore has to look at both kind and html_show.file.
    const ExportKind kind = host_options.export_kind;
    // The tests use the "given" flags rather than the settings' values, so an option spelled out
    // with its default value is still refused where it does not belong.
    if (line.hold_given && kind != ExportKind::gif && kind != ExportKind::cast)
        return korvex_usage_error("--hold goes with --gif or --cast");
    // Only --cast is refused here. A show on the terminal may carry the option too, because its
    // --pixels uses the width.
    if (line.font_width_given && kind == ExportKind::cast)
        return korvex_usage_error(
            "--font-width goes with --png, --gif, --pdf, --html or the show's --pixels");
    if (line.pixels_given && (kind != ExportKind::none || html_show.file != nullptr))
        return korvex_usage_error("--pixels goes with the show on a terminal, not with an export");
    if (line.paper_given && kind != ExportKind::pdf) return korvex_usage_error("--paper goes with --pdf");
    // The environment variable is read for --pdf alone, so a malformed value left in the
    // environment does not stop any other run.
    if (kind == ExportKind::pdf)
        if (const int code = read_source_date()) return code;
    // --notes has already set host_options.pdf_notes by now, since the reading cannot know whether
    // --pdf is still to come. This is where a stray one is refused.
    if (line.notes_given && kind != ExportKind::pdf) return korvex_usage_error("--notes goes with --pdf");
    // Every other output takes - for standard output; a folder of pictures cannot go there.
    if (kind == ExportKind::png && std::strcmp(host_options.export_path, "-") == 0)
        return korvex_usage_error(
            "--png writes a folder of pictures, which standard output (-) cannot take; "
            "for a folder named -, give ./-");
    if (line.title_given && html_show.file == nullptr) return korvex_usage_error("--title goes with --html");
    // The recording opens with the show's first frame: a standard output that
    // is the terminal is refused now, before the reader sits through the show.
    if (host_options.record_file != nullptr && std::strcmp(host_options.record_file, "-") == 0 &&
        isatty(STDOUT_FILENO))
        return korvex_usage_error(("cannot record to -: " + io_failure_text(IoStdoutTerminal)).c_str());
    if (line.art && line.deck != nullptr)
        return korvex_usage_error("--art shows art files: give it no --deck");
    // A baud of 0 means that the option was not given. That works because the reading refuses
    // anything below 300.
    if (line.baud > 0 && !line.art) return korvex_usage_error("--baud goes with --art");
    // A plain show without a pattern asks for one at a prompt; art has to be named on the command
    // line.
    if (line.art && line.pattern_count == 0) return korvex_usage_error("--art needs at least one PATTERN");
    if (line.deck != nullptr && line.pattern_count > 0)
        return korvex_usage_error("--deck shows the deck's documents: give it no PATTERN");
    if (kind != ExportKind::none && line.pattern_count == 0 && line.deck == nullptr)
        return korvex_usage_error("an export needs at least one PATTERN or --deck");
    // --follow and --presenter are let past on purpose: check_talk refuses --watch with them too,
    // and its message names the option that is in the way.
    if (line.watch && line.pattern_count == 0 && line.deck == nullptr && !line.follow && !line.presenter)
        return korvex_usage_error("--watch needs a PATTERN or --deck");
    // The stream's URL is written for the page that --html makes, so without a page it has nowhere
    // to go.
    if (html_show.stream != nullptr && html_show.file == nullptr)
        return korvex_usage_error("--stream goes with --html");
    if (line.audience && line.art)
        return korvex_usage_error("--serve and --publish go with screen images or --deck, not --art");
    // Both halves are needed, as for --pixels above: an --html run leaves the kind at none.
    if (line.audience && (kind != ExportKind::none || html_show.file != nullptr))
        return korvex_usage_error("--serve and --publish go with a show on the terminal, not an export");
    // The audience's page is made from the command line's show: a pattern
    // typed at the prompt is not there.
    if (line.audience && line.pattern_count == 0 && line.deck == nullptr)
        return korvex_usage_error("--serve and --publish need a PATTERN or --deck");
    // The rules for shared shows come last, and their result is the result of the whole check: 0
    // when the line is accepted.
    return check_talk(line);
}

// A shared show's name: 1-64 letters, digits, '.', '_' and '-', not starting
// with '.' or '-' (it becomes part of the socket's file name).
static bool valid_show_name(const char* name) {
    // The length is counted in bytes. A name of 64 passes and one of 65 does not; the empty test
    // comes first, before name[0] is looked at.
    const std::size_t length = std::strlen(name);
    if (length == 0 || length > 64 || name[0] == '.' || name[0] == '-') return false;
    for (std::size_t k = 0; k < length; ++k) {
        const char c = name[k];
        // The ranges are spelled out so that the answer does not depend on the locale. The bytes
        // of an accented letter in UTF-8 fall outside them and are refused.
        const bool letter_or_digit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // A slash is not among the characters taken, so the name stays a single part of a path. An
        // underscore is allowed anywhere, the first place included.
        if (!letter_or_digit && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

// --share, --follow, --presenter and --time, once the line is read.
static int check_talk(const CommandLine& line) {
    const bool exporting = host_options.export_kind != ExportKind::none || html_show.file != nullptr;
    // Tested first, so that below at most one of the two is set and role can name it.
    if (line.follow && line.presenter)
        return korvex_usage_error("--follow and --presenter cannot be given together");
    const bool following = line.follow || line.presenter;
    // Meaningful only while following is true; with neither option given it reads "--presenter",
    // and no message uses it then.
    const char* role = line.follow ? "--follow" : "--presenter";
    if (following && line.share)
        return korvex_usage_error(std::string(role) + " follows a show: give it no --share");
    if (following && (exporting || host_options.record_file != nullptr || line.watch))
        return korvex_usage_error(std::string(role) +
                                  " shows another show: give it no export, --record or --watch");
    if (line.share && exporting) return korvex_usage_error("--share goes with a show, not an export");
    // --share together with a following role was refused above, so exactly one of them is set here
    // and the message names that one.
    if ((line.share || following) && line.art)
        return korvex_usage_error(std::string(line.share ? "--share" : role) +
                                  " goes with a show, not --art");
    // 0 minutes means that --time was not given; the reading takes nothing below 1.
    if (line.minutes != 0 && !line.presenter) return korvex_usage_error("--time goes with --presenter");
    return 0;
}

// A later export replaces the kind and path of an earlier one. The count is what remembers that
// there were two, for check_outputs to refuse. The path is kept as a pointer, so its text must
// outlive the reading.
static void set_export(ExportKind kind, const char* path, CommandLine& line) {
    host_options.export_kind = kind;
    host_options.export_path = path;
    ++line.outputs;
}

// Returns 0 when the line is accepted, otherwise the exit code to end with. Each case checks its
// own value only, since options may come in any order; rules between options wait for
// check_outputs, after the last word is read. Choices go partly into line and partly into the
// shared settings.
int read_command_line(int argc, char** argv, CommandLine& line) {
    // Static because line.patterns still points here after the return. A second call would
    // overwrite the list of the first.
    static const char* patterns[4096];
    // Clears line alone: host_options, html_show and audience_options keep what they held until an
    // option sets them. The pointer to the patterns has to be set after this, or it would be
    // wiped.
    line = CommandLine{};
    line.patterns = patterns;
    OptionPass pass;
    begin_options(pass, "korvex", KorvexOptions, argc, argv);
    for (int got; (got = next_option(pass)) != OptionsDone;) {
        // Null when an option whose value may be left out, such as --baud or --share, comes alone.
        // Those cases test for it before reading the text.
        const char* value = pass.value;
        // Points into the pass's own string, so it is used for messages within this turn of the
        // loop and not stored, unlike value.
        const char* written = pass.written.c_str();
        switch (got) {
        case OptionError:
            return ExitUsage;
        case OptionArgument:
            // Counted on past the limit, so that the message says how many came.
            if (line.pattern_count < static_cast<int>(std::size(patterns)))
                patterns[line.pattern_count] = value;
            // The count can thus run past the filled entries. The test after the loop refuses such
            // a line before the list is handed on.
            ++line.pattern_count;
            break;
        case HelpOption:
            line.help = true;
            break;
        case VersionOption:
            line.version = true;
            break;
        case DeckOption:
            line.deck = value;
            break;
        case WatchOption:
            line.watch = true;
            break;
        case ArtOption:
            line.art = true;
            break;
        case BaudOption: {
            if (value == nullptr) {
                // The default does not go through the range test below, so it must itself lie from
                // 300 to 115200.
                line.baud = DefaultBaud;
                break;
            }
            char* end = nullptr;
            const long baud = std::strtol(value, &end, 10);
            // strtol leaves end at the first character it did not read, so "9600x" fails on the x.
            // Text without a number gives 0, and a number too large for a long gives the type's
            // limit; both fall outside the range.
            if (*end != '\0' || baud < 300 || baud > 115200)
                return korvex_usage_error("the baud rate must be a number from 300 to 115200:", written);
            line.baud = static_cast<int>(baud);
            break;
        }
        case SeedOption: {
            // Decimal digits only (from_chars: strtoul's code, with its sign and
            // blanks, would stay mapped for the whole show).
            const char* end = value + std::strlen(value);
            unsigned long seed = 0;
            const auto [stop, error] = std::from_chars(value, end, seed);
            // Three different failures: error covers no digits, a minus sign or a number too large
            // for the type; stop short of end covers "5x"; the last test covers 65536 and up,
            // which would not fit the 16 bits below.
            if (error != std::errc{} || stop != end || seed > 65535)
                return korvex_usage_error("the seed must be a number from 0 to 65535:", written);
            // The flag is needed because 0 is a valid seed and so cannot mean "none given".
            line.seed_given = true;
            line.seed = static_cast<std::uint16_t>(seed);
            break;
        }
        // The words must match exactly, in lower case. No "given" flag is kept, so the later
        // checks let this option stand beside any output.
        case ColoursOption:
            if (std::strcmp(value, "auto") == 0)
                host_options.colours = ColourMode::automatic;
            else if (std::strcmp(value, "truecolor") == 0)
                host_options.colours = ColourMode::truecolor;
            else if (std::strcmp(value, "256") == 0)
                host_options.colours = ColourMode::xterm256;
            else if (std::strcmp(value, "16") == 0)
                host_options.colours = ColourMode::ansi16;
            else
                return korvex_usage_error("the colours must be auto, truecolor, 256 or 16:", written);
            break;
        // Counted as an output, so it cannot join an export, but export_kind is left alone. Code
        // that asks about a recording has to test record_file.
        case RecordOption:
            host_options.record_file = value;
            ++line.outputs;
            break;
        case HtmlOption:
            html_show.file = value;
            ++line.outputs;
            break;
        case TitleOption:
            html_show.title = value;
            line.title_given = true;
            break;
        case PngOption:
            set_export(ExportKind::png, value, line);
            break;
        case GifOption:
            set_export(ExportKind::gif, value, line);
            break;
        case CastOption:
            set_export(ExportKind::cast, value, line);
            break;
        case PdfOption:
            set_export(ExportKind::pdf, value, line);
            break;
        case HoldOption: {
            char* end = nullptr;
            const double seconds = std::strtod(value, &end);
            // Written as "not within the range" rather than "below or above it": strtod also reads
            // "nan", for which every comparison is false, and this form refuses it.
            if (*end != '\0' || !(seconds >= 0 && seconds <= MaxHoldSeconds))
                return korvex_usage_error("the hold must be a number of seconds from 0 to 3600:", written);
            // Adding 0.5 before the cast rounds to the nearest millisecond: 0.0016 seconds make
            // 1.6, then 2.1, stored as 2, where a bare cast would store 1.
            host_options.hold_ms = static_cast<std::int64_t>(seconds * 1000 + 0.5);
            line.hold_given = true;
            break;
        }
        case FontWidthOption:
            if (std::strcmp(value, "8") != 0 && std::strcmp(value, "9") != 0)
                return korvex_usage_error("the font width must be 8 or 9:", written);
            // Taking one character is enough because the comparison above has let through just "8"
            // and "9": '9' - '0' is 9.
            host_options.font_width = value[0] - '0';
            line.font_width_given = true;
            break;
        case ServeOption:
            if (!read_serve_address(value, audience_options))
                return korvex_usage_error(
                    "--serve takes [ADDRESS:]PORT, a numeric address and a port from 0 to 65535:", written);
            // --serve and --publish set the same flag and are not counted as outputs, so a show
            // may have both, and may be recorded too.
            line.audience = true;
            break;
        case PublishOption:
            if (!is_http_url(value))
                return korvex_usage_error("--publish takes an http:// or https:// URL:", written);
            audience_options.publish_url = value;
            line.audience = true;
            break;
        case StreamOption:
            if (!is_http_url(value))
                return korvex_usage_error("--stream takes an http:// or https:// URL:", written);
            // No audience flag here: the URL belongs to the exported page, and the flag would make
            // check_outputs refuse it together with --html.
            html_show.stream = value;
            break;
        case PaperOption:
            if (std::strcmp(value, "a4") != 0 && std::strcmp(value, "letter") != 0)
                return korvex_usage_error("the paper must be a4 or letter:", written);
            // The first letter decides, since the value is known by now to be one of the two
            // words.
            host_options.paper = value[0] == 'a' ? PaperSize::a4 : PaperSize::letter;
            line.paper_given = true;
            break;
        case NotesOption:
            host_options.pdf_notes = true;
            line.notes_given = true;
            break;
        case ShareOption:
        case FollowOption:
        case PresenterOption:
            if (value != nullptr && !valid_show_name(value))
                return korvex_usage_error("a show's name is 1-64 letters, digits, '.', '_' or '-':", written);
            // The three options share one name, and the last one given counts. An option without a
            // value leaves an earlier name in place: --share=talk --share keeps "talk".
            if (value != nullptr) line.share_name = value;
            // Each flag is or-ed with its old value, so a later option does not clear an earlier
            // one. --share with --follow leaves both set, which check_talk needs to see to refuse
            // the pair.
            line.share = line.share || got == ShareOption;
            line.follow = line.follow || got == FollowOption;
            line.presenter = line.presenter || got == PresenterOption;
            break;
        case TimeOption: {
            char* end = nullptr;
            const long minutes = std::strtol(value, &end, 10);
            // As with --baud, trailing text fails on the character left over, and text without a
            // number gives 0, below the range. The lower bound of 1 is what frees 0 to mean "not
            // given".
            if (*end != '\0' || minutes < 1 || minutes > 1440)
                return korvex_usage_error("the time must be a number of minutes from 1 to 1440:", written);
            line.minutes = static_cast<int>(minutes);
            break;
        }
        case PixelsOption:
            if (std::strcmp(value, "auto") == 0)
                host_options.pixels = PixelMode::automatic;
            else if (std::strcmp(value, "kitty") == 0)
                host_options.pixels = PixelMode::kitty;
            else if (std::strcmp(value, "sixel") == 0)
                host_options.pixels = PixelMode::sixel;
            else if (std::strcmp(value, "off") == 0)
                host_options.pixels = PixelMode::off;
            else
                return korvex_usage_error("the pixels must be auto, kitty, sixel or off:", written);
            // Set for every accepted word, so even --pixels=off is refused beside an export.
            line.pixels_given = true;
            break;
        }
    }
    // Tested once the whole line is read, so the message can give the full count: 4096 patterns
    // pass, 4097 do not. It comes before check_outputs, so it holds even when --help is on the
    // line.
    if (line.pattern_count > static_cast<int>(std::size(patterns)))
        return korvex_usage_error("too many patterns: " + std::to_string(line.pattern_count) +
                                  " given, at most " + std::to_string(std::size(patterns)) + " are taken");
    return check_outputs(line);
}
