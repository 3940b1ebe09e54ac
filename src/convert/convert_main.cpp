// korvex-convert's whole run: the command line, the choice of conversion
// by the files' extensions, and the messages. Every output is made in memory
// first and written only when the whole conversion has succeeded, through
// the file utilities (src/io/): never half a file, never a device replaced.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convert/convert.hpp"
#include "convert/convert_options.hpp"
#include "host/host.hpp"
#include "io/io.hpp"
#include "korvex_version.hpp"
#include "vga/cp437.hpp"

// Turns a command line into one conversion and an exit code. convert_main fills an Options, works
// out the kinds of IN and OUT, and hands over to show_info, art_to_deb, deb_to_art,
// text_to_document or deck_to_directory. The four that write keep one order: read, convert in
// memory, print the warnings, ask spares_inputs about the output names, then write. Messages go to
// stderr, since with OUT "-" the result itself may be on stdout.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
// Covers more than a mistyped option: an output that would replace an input and an input kind that
// does not suit the request end with it too. ExitFailed is for reading, converting or writing that
// went wrong.
constexpr int ExitUsage = 2;

// The options of one run.
struct Options {
    DetLayout layout;
    // Kept beside layout.bright because a deck needs to know that --bright was asked for, not just
    // the value in force; window_given does the same for --window.
    bool bright_given = false;
    bool window_given = false;
    // Row and column count from 1, as the user types them; art_to_deb takes 1 off before cutting.
    int row = 1;
    int column = 1;
    bool split = false;
    ArtEncoding encoding = ArtEncoding::detect;
    AnsiRules rules = AnsiRules::from_encoding;
    bool info = false;
    bool replace = false;
    FileKind to = FileKind::none;  // what OUT "-" gets; none: from IN's kind
    std::vector<std::string> files;
};

// File names as korvex's messages show them: control bytes and bytes that
// are not UTF-8 escaped, so no name can drive the terminal.
static std::string shown(const std::string& file) { return quoted_name(file.c_str()); }

// SAUCE text is code page 437: shown as its glyphs, control bytes included.
static std::string cp437_text(const std::string& text) {
    std::string out;
    // The cast matters where char is signed: byte 0xB0 would otherwise be widened as a negative
    // number instead of 176.
    for (const char byte : text) append_glyph(out, static_cast<std::uint8_t>(byte));
    return out;
}

// Only the file name is escaped here. The reason is printed as it comes, so a caller that puts a
// name into it passes that name through shown() first, as spares_inputs does.
static void fail(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "korvex-convert: %s: %s\n", shown(file).c_str(), reason.c_str());
}

static void print_warnings(const std::string& file, const Report& report) {
    for (const std::string& warning : report.warnings)
        std::fprintf(stderr, "korvex-convert: %s: warning: %s\n", shown(file).c_str(), warning.c_str());
}

// A view, not a copy: the string must outlive the span and stay unchanged while it is used. The
// callers keep the bytes in a local for the whole read.
static std::span<const std::uint8_t> as_bytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Reads a whole input file (regular files only, so a FIFO cannot hang the
// program); false, with a message naming the file, when it cannot be.
static bool read_input(const std::string& path, std::size_t limit, std::string& bytes) {
    std::string reason;
    if (read_input_file(path, limit, bytes, reason)) return true;
    fail(path, reason);
    return false;
}

// Reads an art file and makes its picture; the errors name the file.
static bool load_art(const std::string& path, FileKind kind, const Options& o, ArtPicture& picture,
                     ArtInfo& info) {
    std::string bytes;
    if (!read_input(path, ArtFileLimit, bytes)) return false;
    Report report;
    const bool ok = read_art(as_bytes(bytes), kind, picture, info, report, o.encoding, o.rules);
    // Warnings are printed before success is looked at, so those gathered before a failure are
    // seen too, ahead of the error.
    print_warnings(path, report);
    if (!ok) fail(path, report.error);
    return ok;
}

// --info of a pack: its format, the art in the order a show takes it, the
// members skipped, and why any were left out.
static int show_pack_info(const std::string& path) {
    std::string bytes;
    // Packs get their own, larger limit of 256 MB here; the 4 MB art limit would turn away
    // ordinary packs of many files.
    if (!read_input(path, PackTotalLimit, bytes)) return ExitFailed;
    PackContents contents;
    Report report;
    if (!read_pack(as_bytes(bytes), contents, report)) {
        fail(path, report.error);
        return ExitFailed;
    }
    std::printf("file:     %s\nformat:   pack (%s)\n", shown(path).c_str(), contents.format.c_str());
    for (const PackMember& member : contents.art) std::printf("art:      %s\n", shown(member.name).c_str());
    for (const std::string& name : contents.skipped)
        std::printf("skipped:  %s (not art)\n", shown(name).c_str());
    for (const std::string& notice : contents.notices) std::printf("notice:   %s\n", notice.c_str());
    return ExitOk;
}

static int show_info(const Options& o, const std::string& path) {
    if (kind_of(path) == FileKind::pack) return show_pack_info(path);
    // art_kind turns .TXT into ANSI art, so --info describes a .TXT as the picture it would make,
    // not as plain text.
    const FileKind kind = art_kind(kind_of(path));
    if (kind != FileKind::ansi && kind != FileKind::bin && kind != FileKind::xbin) {
        fail(path, "--info reads art files (.ANS .ASC .NFO .DIZ .TXT .BIN .XB) and packs (.ZIP ...)");
        return ExitUsage;
    }
    ArtPicture picture;
    ArtInfo info;
    if (!load_art(path, kind, o, picture, info)) return ExitFailed;
    const SauceRecord& s = info.sauce;
    std::printf("file:     %s\nformat:   %s\n", shown(path).c_str(), info.format.c_str());
    // Encoding and reading rules are choices for ANSI art alone; .BIN and XBin cells are code page
    // 437 bytes with no escape sequences to interpret.
    if (info.format == "ANSI")
        std::printf("encoding: %s%s\n", encoding_name(info.encoding),
                    info.encoding_detected ? " (detected)" : " (as --encoding asks)");
    if (info.format == "ANSI")
        std::printf(
            "reading:  %s%s\n",
            info.rules == AnsiRules::terminal ? "as a terminal reads it" : "as DOS's ANSI.SYS reads it",
            info.rules_given ? " (as --ansi asks)" : " (from the encoding)");
    // Counted from the picture's first row and column, whatever --row and --col say, so this can
    // be more than --split would make with them.
    std::printf("size:     %d x %d cells, %d screen%s\n", picture.width, picture.rows, screen_count(picture),
                screen_count(picture) == 1 ? "" : "s");
    std::printf("colours:  %s\n", info.bright_backgrounds ? "bright backgrounds (iCE)" : "blinking");
    if (!s.present) {
        std::printf("SAUCE:    none\n");
        return ExitOk;
    }
    std::printf("title:    %s\nauthor:   %s\ngroup:    %s\ndate:     %s\n", cp437_text(s.title).c_str(),
                cp437_text(s.author).c_str(), cp437_text(s.group).c_str(), cp437_text(s.date).c_str());
    if (!s.font.empty()) std::printf("font:     %s\n", cp437_text(s.font).c_str());
    for (const std::string& comment : s.comments) std::printf("comment:  %s\n", cp437_text(comment).c_str());
    return ExitOk;
}

// OUT with a two-digit number before its extension.
static std::string numbered(const std::string& path, int number) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, not to an extension. With number 3,
    // "art/PIC.DEB" becomes "art/PIC03.DEB", while "my.dir/PIC" has its digits put at the end:
    // "my.dir/PIC03".
    const std::size_t at =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return path.substr(0, at) + digits + path.substr(at);
}

// Whether an output spares the inputs it is made from: OUT that is one of
// them (the same file by any name: a link, a hard link, - sent into it) is
// refused before anything is written, naming both.
static bool spares_inputs(const std::string& out, const std::vector<std::string>& inputs) {
    FileIdentity written;
    // Having no identity is taken to mean that nothing exists there yet, so there is no input to
    // lose.
    if (!path_identity(out, written)) return true;  // a new file
    for (const std::string& input : inputs) {
        FileIdentity read;
        // An input whose identity cannot be had is passed over, and the rest are still compared.
        if (!path_identity(input, read) || !same_file(written, read)) continue;
        fail(out, "would write over " + shown(input) + ", which it is made from; nothing written");
        return false;
    }
    return true;
}

static bool write_or_fail(const std::string& path, std::string_view bytes) {
    // The result is 0 on success, otherwise a failure code that io_failure_text puts into words.
    const int failure = write_output_file(path, bytes.data(), bytes.size());
    if (failure == 0) return true;
    fail(path, "cannot be written: " + io_failure_text(failure));
    return false;
}

static void note_bright(const std::string& path, const ArtInfo& info) {
    // deb_bytes is handed the cells and not this flag, so the user is told to set it on the text
    // document instead.
    if (info.bright_backgrounds)
        std::fprintf(stderr,
                     "korvex-convert: %s: the picture wants bright backgrounds (iCE colours): "
                     "give its text document --bright\n",
                     shown(path).c_str());
}

// A screen image shows 80 columns: of a wider picture, say which and how to see the others.
static void note_wide(const std::string& path, const ArtPicture& picture, int column, const char* hint) {
    const std::string note = wide_picture_note(picture, column, hint);
    if (!note.empty())
        std::fprintf(stderr, "korvex-convert: %s: warning: %s\n", shown(path).c_str(), note.c_str());
}

static int art_to_deb(const Options& o, const std::string& in, FileKind kind, const std::string& out) {
    ArtPicture picture;
    ArtInfo info;
    if (!load_art(in, kind, o, picture, info)) return ExitFailed;
    // --row and --col were checked against the general limits while the options were read; only
    // now is the picture's size known. This has to come before cutting, as a start such as row 200
    // of a 100-row picture has no screen to give.
    const std::string past = past_the_picture(picture, o.row, o.column, "--row=", "--col=");
    if (!past.empty()) {
        fail(in, past);
        return ExitFailed;
    }
    note_bright(in, info);
    ScreenCells screen;
    if (!o.split) {
        // Needed for a single screen only: --split goes on to the columns further right by itself.
        note_wide(in, picture, o.column, "--col shows others, --split all of them");
        cut_screen(picture, o.row - 1, screen, o.column - 1);
        // convert_main has already compared a named OUT with IN, but it leaves out "-". This check
        // covers that case, and still comes before the first byte is written.
        if (!spares_inputs(out, {in})) return ExitUsage;
        return write_or_fail(out, deb_bytes(screen)) ? ExitOk : ExitFailed;
    }
    // Several images cannot share one stream, and numbered() needs a name to put the digits in.
    if (out == "-") {
        fail(out, "--split writes several screen images: give OUT a name");
        return ExitUsage;
    }
    const int count = screen_count(picture, o.row - 1, o.column - 1);
    // The file numbers have two digits. A hundredth image would get three and sort between 10 and
    // 11. Counting first also avoids building a long list of images just to refuse it.
    if (count > 99) {
        fail(in, "--split would make " + std::to_string(count) + " screen images, more than 99");
        return ExitFailed;
    }
    // Row band by row band, each band left to right.
    std::vector<std::string> images;
    // The lower bound of 1 makes an empty picture still give one image. A picture of 160 columns
    // and 60 rows cut from row 1, column 1 has bands at rows 0, 25 and 50 and columns 0 and 80:
    // six images, the third being the left half from row 25. The order here decides the file
    // numbers, and the steps must agree with screen_count, which the limit above relies on.
    for (int first_row = o.row - 1; first_row < std::max(picture.rows, 1); first_row += ScreenRows)
        for (int first_column = o.column - 1; first_column < std::max(picture.width, 1);
             first_column += ScreenColumns) {
            cut_screen(picture, first_row, screen, first_column);
            images.push_back(deb_bytes(screen));
        }
    // Every name is checked in a loop of its own before the writing loop starts. In a single loop,
    // a clash at the third name would be found with two files already written.
    for (std::size_t n = 0; n < images.size(); ++n)
        if (!spares_inputs(numbered(out, static_cast<int>(n + 1)), {in})) return ExitUsage;
    for (std::size_t n = 0; n < images.size(); ++n)
        if (!write_or_fail(numbered(out, static_cast<int>(n + 1)), images[n])) return ExitFailed;
    return ExitOk;
}

static int deb_to_art(const Options& o, const std::string& in, const std::string& out, FileKind out_kind) {
    std::string bytes;
    if (!read_input(in, ArtFileLimit, bytes)) return ExitFailed;
    ScreenCells screen;
    Report report;
    if (!read_deb(as_bytes(bytes), screen, report)) {
        fail(in, report.error);
        return ExitFailed;
    }
    std::string art;
    // The caller lets through only .BIN, .TXT and .ANS kinds, so the last branch means ANSI. It
    // alone uses --bright and can add to the report, which is why the warnings are printed after
    // it.
    if (out_kind == FileKind::bin)
        art = bin_bytes(screen);
    else if (out_kind == FileKind::txt)
        art = txt_bytes(screen);
    else
        art = ans_bytes(screen, o.layout.bright, report);
    print_warnings(in, report);
    if (!spares_inputs(out, {in})) return ExitUsage;
    return write_or_fail(out, art) ? ExitOk : ExitFailed;
}

static int text_to_document(const Options& o, const std::string& in, const std::string& out) {
    std::string bytes;
    if (!read_input(in, TextFileLimit, bytes)) return ExitFailed;
    std::string det;
    Report report;
    // The layout holds the defaults of DetLayout wherever no option changed it: 15 rows of 60
    // columns, attribute 0x1F, wrapping on.
    const bool ok = text_to_det(bytes, o.layout, det, report);
    print_warnings(in, report);
    if (!ok) {
        fail(in, report.error);
        return ExitFailed;
    }
    if (!spares_inputs(out, {in})) return ExitUsage;
    return write_or_fail(out, det) ? ExitOk : ExitFailed;
}

static int deck_to_directory(const Options& o, const std::string& deck_path, const std::string& out_dir) {
    std::vector<DeckShowDocument> documents;
    DeckReport report;
    const bool converted =
        convert_deck(deck_path, {o.layout, o.bright_given, o.window_given, o.encoding}, documents, report);
    for (const DeckMessage& warning : report.warnings)
        std::fprintf(stderr, "korvex-convert: %s: warning: %s\n", shown(warning.file).c_str(),
                     warning.text.c_str());
    // The error carries its own file name, because the trouble may lie in an art file and not in
    // the deck.
    if (!converted) {
        fail(report.error.file, report.error.text);
        return ExitFailed;
    }
    // Every file is made before any is written.
    std::vector<DeckFile> files;
    for (const DeckShowDocument& document : documents) {
        files.push_back({document.name + ".DEB", document.deb});
        files.push_back({document.name + ".DET", document.det});
        // Notes are optional: a document without them gives two files, one with them three, all
        // sharing a name such as 01TITLE.
        if (!document.den.empty()) files.push_back({document.name + ".DEN", document.den});
    }
    std::vector<std::string> inputs = {deck_path};
    // The art files count as inputs along with the deck: OUTDIR may be the directory they lie in,
    // and a .DEB, .DET or .DEN must not land on one of them.
    inputs.insert(inputs.end(), report.art_paths.begin(), report.art_paths.end());
    for (const DeckFile& file : files)
        if (!spares_inputs(out_dir + "/" + file.name, inputs)) return ExitUsage;
    std::string path;
    Report written;
    const bool ok = write_deck(out_dir, files, o.replace, path, written);
    // Printed whether or not the writing succeeded, since tidying up can leave something to report
    // in both cases. They are about out_dir, while the error below names the path write_deck gave.
    print_warnings(out_dir, written);
    if (ok) return ExitOk;
    fail(path, written.error);
    return ExitFailed;
}

static bool is_directory(const std::string& path) {
    // stat follows symbolic links, so a link to a directory counts as one. A path that does not
    // exist is no directory, which lets a new OUTDIR be recognised by its name instead.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What OUT "-" gets: --to's kind, else what the input most often makes.
static FileKind stdout_kind(const Options& o, FileKind in_kind) {
    // Without --to, a .TXT ends at the last line and is read as art for a screen image. A text
    // document from it on stdout takes --to=det.
    if (o.to != FileKind::none) return o.to;
    if (in_kind == FileKind::markdown) return FileKind::det;
    if (in_kind == FileKind::deb) return FileKind::ansi;
    return FileKind::deb;
}

// Lets the code below return a message and the exit code in one statement, with the program's name
// filled in by the two-argument form.
static int usage_error(const std::string& message) { return usage_error("korvex-convert", message); }

int convert_main(int argc, char** argv) {
    Options o;
    OptionPass pass;
    begin_options(pass, "korvex-convert", ConvertOptions, argc, argv);
    // Options take effect in the order given. --help and --version return at once, so what follows
    // them is not looked at, while a mistake before them ends the run first.
    for (int got; (got = next_option(pass)) != OptionsDone;) {
        const char* value = pass.value;
        std::string error;
        switch (got) {
        case OptionError:
            return ExitUsage;
        case OptionArgument:
            o.files.emplace_back(value);
            break;
        case HelpOption:
            std::fputs(ConvertUsage, stdout);
            return ExitOk;
        case VersionOption:
            std::printf("korvex-convert %s\n", KorvexVersion);
            return ExitOk;
        case WindowOption:
            if (!parse_window(value, o.layout, error)) return usage_error(error);
            o.window_given = true;
            break;
        case AttrOption:
            if (!parse_attribute(value, o.layout.attribute, error)) return usage_error(error);
            break;
        case BrightOption:
            // Sets both: layout.bright is the value used for a single file, bright_given makes it
            // hold for every document of a deck.
            o.layout.bright = o.bright_given = true;
            break;
        case NoWrapOption:
            o.layout.wrap = false;
            break;
        case RowOption:
            // parse_position gives 0 for whatever is not a number from 1 to the limit, so 0 can
            // stand for failure: "--row=10001" is refused here as "--row=abc" is.
            o.row = parse_position(value, PictureRowLimit);
            if (o.row == 0) return usage_error("--row takes the picture's first row shown, 1 or more");
            break;
        case ColOption:
            o.column = parse_position(value, PictureWidthLimit);
            if (o.column == 0) return usage_error("--col takes the picture's first column shown, 1 or more");
            break;
        case EncodingOption:
            if (!parse_encoding(value, o.encoding, error)) return usage_error(error);
            break;
        case AnsiOption:
            if (!parse_ansi_rules(value, o.rules, error)) return usage_error(error);
            break;
        case SplitOption:
            o.split = true;
            break;
        case InfoOption:
            o.info = true;
            break;
        case ReplaceOption:
            o.replace = true;
            break;
        case ToOption: {
            // Made into a file name so that kind_of can judge it like a real one: "deb" becomes
            // "x.deb". Several extensions count as ANSI art, hence the extra test that lets "ans"
            // through but not "nfo".
            const std::string named = "x." + std::string(value);
            o.to = kind_of(named);
            if ((o.to != FileKind::deb && o.to != FileKind::det && o.to != FileKind::ansi &&
                 o.to != FileKind::bin && o.to != FileKind::txt) ||
                (o.to == FileKind::ansi && extension_of(named) != "ans"))
                return usage_error("--to takes deb, det, ans, bin or txt");
            break;
        }
        }
    }
    // Comes before the check for two names, because --info takes one file and writes none.
    if (o.info) {
        if (o.files.size() != 1) return usage_error("--info takes one file");
        return show_info(o, o.files[0]);
    }
    if (o.files.size() != 2) return usage_error("give IN and OUT (or DECKFILE and OUTDIR)");
    const std::string& in = o.files[0];
    const std::string& out = o.files[1];
    if (out.empty()) return usage_error("OUT is an empty name: give a file, a directory or -");
    const FileKind in_kind = kind_of(in);
    if (o.to != FileKind::none && out != "-") return usage_error("--to names what OUT - gets");
    const FileKind out_kind = out == "-" ? stdout_kind(o, in_kind) : kind_of(out);
    // OUT the same file as IN is said as such, whatever the kinds would say.
    if (out != "-" && !is_directory(out) && !spares_inputs(out, {in})) return ExitUsage;
    // A deck run is recognised by OUT: an existing directory, a trailing slash, or a name without
    // an extension. The last is also what a forgotten extension looks like, so kinds that cannot
    // be a deck are stopped here; a .TXT goes on as one.
    if (out != "-" && (is_directory(out) || out.back() == '/' || out_kind == FileKind::none)) {
        // Art or a screen image cannot be a deck: most likely OUT lacks its extension.
        if (in_kind == FileKind::ansi || in_kind == FileKind::bin || in_kind == FileKind::xbin ||
            in_kind == FileKind::deb || in_kind == FileKind::det) {
            const std::string what = in_kind == FileKind::deb   ? " is a screen image, not a deck file"
                                     : in_kind == FileKind::det ? " is a text document, not a deck file"
                                                                : " is art, not a deck file";
            if (is_directory(out) || out.back() == '/') return usage_error(shown(in) + what);
            // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the
            // whole name. For "pic.ans" and OUT "out/title" the hint reads "title.deb".
            const std::string name = out.substr(out.find_last_of('/') + 1);
            return usage_error(shown(in) + what + ": give OUT an extension (" + shown(name) +
                               (in_kind == FileKind::deb ? ".ans" : ".deb") + ")");
        }
        return deck_to_directory(o, in,
                                 out.back() == '/' && out.size() > 1 ? out.substr(0, out.size() - 1) : out);
    }
    if (out_kind == FileKind::deb) {
        const FileKind kind = art_kind(in_kind);
        if (kind == FileKind::ansi || kind == FileKind::bin || kind == FileKind::xbin)
            return art_to_deb(o, in, kind, out);
        return usage_error(shown(in) + ": a screen image is made from .ANS .ASC .NFO .DIZ .TXT .BIN or .XB");
    }
    if (out_kind == FileKind::det) {
        // Uses in_kind as it is, not art_kind: here a .TXT is plain text, while for a screen image
        // above the same file is ANSI art.
        if (in_kind == FileKind::txt || in_kind == FileKind::markdown) return text_to_document(o, in, out);
        return usage_error(shown(in) + ": a text document is made from UTF-8 text, .txt or .md");
    }
    if (in_kind == FileKind::deb &&
        (out_kind == FileKind::ansi || out_kind == FileKind::bin || out_kind == FileKind::txt)) {
        // The ANSI kind also takes in reading extensions such as .NFO, but only .ANS is written.
        // "-" has no extension to test; its kind came from stdout_kind.
        if (out_kind == FileKind::ansi && out != "-" && extension_of(out) != "ans")
            return usage_error(shown(out) + ": a screen image is written as .ANS, .BIN or .TXT");
        return deb_to_art(o, in, out, out_kind);
    }
    return usage_error("cannot make " + shown(out) + " from " + shown(in) +
                       ": the kinds come from the extensions (see korvex-convert --help)");
}
