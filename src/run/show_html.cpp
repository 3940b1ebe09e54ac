// The show as one page: the player template (korvex-player.html, found
// beside the program or where the package installs it) with the show filled
// in: the command line and every document's .DEB and .DET bytes (with
// --art, every piece as converted), base64, to be written into the
// player's in-memory file system; the title, the
// description and every document's text as HTML. The page is written as
// every output is (src/io/): by a temporary name beside FILE, renamed when
// complete, so no half-written page is left; "-" is standard output.
#include "run/show_html.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "files/art_piece_file.hpp"
#include "files/files.hpp"
#include "host/exit_codes.hpp"
#include "host/host.hpp"
#include "io/io.hpp"
#include "korvex_version.hpp"
#include "run/live.hpp"
#include "run/run.hpp"
#include "vga/cp437.hpp"

HtmlShow html_show = DefaultHtmlShow;

constexpr char PlayerName[] = "korvex-player.html";
// The template's place-holders, each filled once.
constexpr const char* Tokens[] = {
    "__KORVEX_SHOW__",         // the show as JSON: font width, command line, files
    "__KORVEX_TITLE__",        // the title, escaped
    "__KORVEX_HEADING__",      // the title again, as the page's one heading
    "__KORVEX_DESCRIPTION__",  // the description, escaped
    "__KORVEX_TEXTS__",        // a section for each document's text
    "__KORVEX_CONNECT__",      // where the page may connect: the event stream it follows, or nowhere
};
constexpr int TokenCount = static_cast<int>(std::size(Tokens));
constexpr std::size_t DocumentBytesLimit = 64u << 20;  // a page larger than this would not load well
constexpr std::size_t PlayerBytesLimit = 64u << 20;    // the template is some megabytes

// Reads the whole of a document opened by the host and closes it; 0 or the
// failure. Read through its stream: a deck's documents, held in memory, have
// no file descriptor.
static int read_document(std::FILE* file, std::string& bytes) {
    bytes.clear();
    char chunk[65536];
    int failure = 0;
    for (std::size_t count; failure == 0 && (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        if (bytes.size() + count > DocumentBytesLimit)
            failure = IoTooLarge;
        else
            bytes.append(chunk, count);
    }
    if (failure == 0 && std::ferror(file)) failure = errno != 0 ? errno : EIO;
    std::fclose(file);
    return failure;
}

static bool holds_every_token(const std::string& page) {
    for (const char* token : Tokens) {
        if (page.find(token) == std::string::npos) return false;
    }
    return true;
}

// The player template: beside the program (a build tree), then in the data
// folder installed beside the programs' folder (/usr/share/korvex/player),
// as seen from korvex in /usr/bin or from the helpers in /usr/libexec/korvex.
static bool find_player(std::string& page, std::string& tried) {
    char program[PathLimit];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) {
        tried = "/proc/self/exe";
        return false;
    }
    std::string folder(program, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    const std::string places[] = {
        folder + PlayerName,                                           // built
        folder + KorvexDataDirFromPrograms + "/player/" + PlayerName,  // installed, for korvex
        folder + KorvexDataDirFromHelpers + "/player/" + PlayerName,   // installed, for korvex-audience
    };
    for (const std::string& place : places) {
        if (read_whole_file(place, PlayerBytesLimit, page) == 0 && holds_every_token(page)) return true;
        tried += tried.empty() ? place : ", " + place;
    }
    return false;
}

static void append_base64(std::string& out, const std::string& bytes) {
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned triple = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += Digits[triple >> 18 & 63];
        out += Digits[triple >> 12 & 63];
        out += Digits[triple >> 6 & 63];
        out += Digits[triple & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned triple = static_cast<unsigned char>(bytes[i]) << 16 |
                                (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
        out += Digits[triple >> 18 & 63];
        out += Digits[triple >> 12 & 63];
        out += two ? Digits[triple >> 6 & 63] : '=';
        out += '=';
    }
}

// A path made of the program's own names as a JSON string's characters:
// no quote or backslash can be in them (the player's paths are built below);
// '<' is written as an escape, so that nothing in the script element that
// holds the JSON reads as a tag or a comment to the HTML parser.
static void append_json_path(std::string& json, const std::string& path) {
    for (const char c : path) {
        if (c == '<')
            json += "\\u003c";
        else
            json += c;
    }
}

static void append_file(std::string& json, const std::string& path, const std::string& bytes) {
    json += json.back() == '[' ? "{\"path\":\"" : ",{\"path\":\"";
    append_json_path(json, path);
    json += "\",\"data\":\"";
    append_base64(json, bytes);
    json += "\"}";
}

// The template with each place-holder replaced by its value. The places
// are all found in the template first, so that a value holding a token's
// name (a title, say) is never taken for the place-holder.
static std::string fill_tokens(const std::string& page, const std::string (&values)[TokenCount]) {
    std::size_t places[TokenCount];
    for (int t = 0; t < TokenCount; ++t) places[t] = page.find(Tokens[t]);
    std::string filled;
    std::size_t at = 0;
    for (;;) {
        int next = -1;  // the first place-holder after `at`
        for (int t = 0; t < TokenCount; ++t) {
            if (places[t] >= at && places[t] != std::string::npos && (next < 0 || places[t] < places[next]))
                next = t;
        }
        if (next < 0) break;
        filled.append(page, at, places[next] - at);
        filled += values[next];
        at = places[next] + std::strlen(Tokens[next]);
    }
    filled.append(page, at, std::string::npos);
    return filled;
}

static int fail(const char* what, const char* path, const std::string& reason) {
    std::fprintf(stderr, "korvex: %s %s: %s\n", what, quoted_name(path).c_str(), reason.c_str());
    return ExitUsage;
}

// A name as found, less what would need quoting in JSON or a path, or what
// a page cannot show: `base` for the player's path, `shown` for the reader.
static void page_names(const std::string& name, std::string& base, std::string& shown) {
    for (const char c : name) {
        const bool control = static_cast<unsigned char>(c) < 0x20;
        base += (c == '"' || c == '\\' || c == '/' || control) ? '_' : c;
        shown += control ? '_' : c;
    }
}

// What the page is filled with: the player's command line and its files as
// JSON arrays still open, each document's text section, and the first
// document's text and name for the title.
struct PageShow {
    std::string args, files, texts, first_text, first_name;
    bool stopped = false;  // at a document that cannot be loaded
};

// The screen images of the DocumentList into the page; 0, the exit code of
// a failure (its message told), or -1 when not even the first one loads.
static int add_documents(PageShow& show) {
    std::string& args = show.args;
    std::string& files = show.files;
    std::string& texts = show.texts;
    // Each document k goes into the player's file system as /show/kk/NAME.DEB
    // with its text beside it, so that order, repeats and names stay as found.
    std::size_t total = 0;
    int documents = 0;  // put in the page
    for (int k = 0; k < document_count; ++k) {
        char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
        split_path(DocumentList[k], drive, directory, name, extension);
        std::string base, shown_name;
        page_names(name, base, shown_name);
        char folder[16];
        std::snprintf(folder, sizeof folder, "/show/%02d/", k + 1);
        // A document the show could not load ends the page's show there, as
        // it ends the terminal's: the page holds the ones before it, and the
        // loader's diagnostic says which file and why.
        char text_name[PathLimit];
        build_path(text_name, DocumentList[k], ".DET");
        const bool loads = load_screen_image(DocumentList[k], screen_image) && load_text_document(text_name);
        std::string words = loads ? line_table_text() : std::string();
        if (line_count > 0) release_line_table();
        if (!loads) {
            show.stopped = true;
            break;
        }
        // The files as the show finds them (any case).
        std::string image, text;
        std::FILE* image_file = open_document_file(DocumentList[k]);
        int failure = image_file == nullptr ? errno : read_document(image_file, image);
        if (failure != 0) return fail("cannot read", DocumentList[k], io_failure_text(failure));
        std::FILE* text_file = open_document_file(text_name);
        failure = text_file == nullptr ? errno : read_document(text_file, text);
        if (failure != 0) return fail("cannot read", text_name, io_failure_text(failure));
        append_file(files, folder + base + ".DEB", image);
        append_file(files, folder + base + ".DET", text);
        args += ",\"";
        append_json_path(args, folder + base + ".DEB");
        args += '"';
        append_text_section(texts, k + 1, shown_name, words);
        if (k == 0) {
            show.first_text = std::move(words);
            show.first_name = std::move(shown_name);
        }
        total += image.size() + text.size();
        if (total > DocumentBytesLimit)
            return fail("the documents are too large for one page at", DocumentList[k], "64 MiB");
        ++documents;
    }
    return documents == 0 ? -1 : 0;
}

// A SAUCE line's value after its label, its blanks trimmed; empty when the
// line is not the label's.
static std::string sauce_value(const std::string& line, std::string_view label) {
    if (line.compare(0, label.size(), label) != 0) return {};
    const std::size_t first = line.find_first_not_of(' ', label.size());
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') + 1 - first);
}

// A piece's words for readers, as UTF-8: its SAUCE title and author on the
// first line, then the SAUCE box's lines; none without SAUCE (the piece's
// name stands for it then).
static std::string piece_words(const ArtPiece& piece) {
    if (piece.sauce.empty()) return {};
    std::string title, author;
    for (const std::string& line : piece.sauce) {
        if (title.empty()) title = sauce_value(line, "Title:");
        if (author.empty()) author = sauce_value(line, "Author:");
    }
    std::string heading = !title.empty() && !author.empty() ? title + " by " + author : title + author;
    std::string words;
    for (const char c : heading) append_glyph(words, static_cast<std::uint8_t>(c));
    for (const std::string& line : piece.sauce) {
        if (!words.empty()) words += '\n';
        for (const char c : line) append_glyph(words, static_cast<std::uint8_t>(c));
    }
    return words;
}

// A piece's name as the page gives it: less the folders it was found in,
// which are the exporter's own (a pack's members keep the pack's name).
static std::string page_piece_name(const std::string& name) {
    std::size_t start = 0;
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        if (!is_directory(name.substr(0, slash + 1).c_str())) break;
        start = slash + 1;
    }
    return name.substr(start);
}

// --art: each piece the show collected, as korvex-convert's code converted
// it, into the page as /art/kk/NAME.KAP for the player's art loop to read
// back; 0, the exit code of a failure (its message told), or -1 when there
// is no piece.
static int add_art(PageShow& show) {
    const std::vector<ArtPiece>& pieces = collected_art();
    std::size_t total = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        ArtPiece piece = pieces[k];
        piece.name = page_piece_name(piece.name);
        std::string base, shown_name, ignored;
        page_names(piece.name.substr(piece.name.rfind('/') + 1), base, ignored);
        page_names(piece.name, ignored, shown_name);
        char folder[32];
        std::snprintf(folder, sizeof folder, "/art/%02zu/", k + 1);
        const std::string bytes = art_piece_bytes(piece, collected_art_source(k));
        total += bytes.size();
        if (total > DocumentBytesLimit)
            return fail("the pieces are too large for one page at", piece.name.c_str(), "64 MiB");
        append_file(show.files, folder + base + ".KAP", bytes);
        show.args += ",\"";
        append_json_path(show.args, folder + base + ".KAP");
        show.args += '"';
        std::string words = piece_words(piece);
        append_text_section(show.texts, static_cast<int>(k) + 1, shown_name, words);
        if (k == 0) {
            show.first_text = std::move(words);
            show.first_name = std::move(shown_name);
        }
    }
    return pieces.empty() ? -1 : 0;
}

// Where the page may connect, for its security policy: the origin of the
// stream it follows (its own for the served page), else nowhere.
static std::string connect_source() {
    if (html_show.stream == nullptr) return "'none'";
    const std::string url = html_show.stream;
    if (url[0] == '/') return "'self'";
    const std::size_t host = url.find("://") + 3;
    return url.substr(0, url.find('/', host));
}

// The page filled in; `stopped` when a document that cannot be loaded ends
// the show before the last.
static int build_show_html(std::string& page, bool& stopped) {
    std::string tried;
    if (!find_player(page, tried)) {
        std::fprintf(
            stderr,
            "korvex: the browser player %s is not installed (looked for %s);\n"
            "build it with 'make' where emscripten is installed (Debian: apt-get install emscripten)\n",
            PlayerName, tried.c_str());
        return ExitUsage;
    }
    PageShow collected;
    collected.args = "[";
    if (live_show.art) collected.args += "\"--art\",";
    if (live_show.baud > 0) collected.args += "\"--baud=" + std::to_string(live_show.baud) + "\",";
    if (html_show.seed_given) collected.args += "\"--seed=" + std::to_string(html_show.seed) + "\",";
    collected.args += "\"--\"";
    collected.files = "[";
    const int added = live_show.art ? add_art(collected) : add_documents(collected);
    if (added > 0) return added;
    if (added < 0 && live_show.art) {
        std::fputs("korvex: no art file matches the patterns\n", stderr);
        return ExitNoFile;
    }
    if (added < 0) {
        // Not even the first document loads: there is no show to write.
        report_diagnostic();
        return ExitExportStopped;
    }
    stopped = collected.stopped;
    std::string& args = collected.args;
    std::string& files = collected.files;
    args += "]";
    files += "]";
    std::string show = "{\"fontWidth\":" + std::to_string(html_show.font_width) + ",\"args\":" + args;
    // The stream's URL has no quote, backslash or '<' (is_http_url).
    if (html_show.stream != nullptr) show += ",\"follow\":\"" + std::string(html_show.stream) + "\"";
    show += ",\"files\":" + files + "}";
    std::string title;
    if (html_show.title != nullptr) {
        // The command line's text, each control character a blank.
        for (const char* c = html_show.title; *c; ++c)
            title += static_cast<unsigned char>(*c) < 0x20 ? ' ' : *c;
    } else {
        title = default_title(collected.first_text, collected.first_name);
    }
    std::string escaped_title, description;
    append_html_escaped(escaped_title, title);
    append_html_escaped(description,
                        collected.first_text.empty() ? title : page_description(collected.first_text));
    const std::string values[TokenCount] = {show,        escaped_title,   escaped_title,
                                            description, collected.texts, connect_source()};
    page = fill_tokens(page, values);
    return ExitNormal;
}

int make_show_html(std::string& page) {
    bool stopped = false;
    if (const int code = build_show_html(page, stopped); code != ExitNormal) return code;
    if (stopped) report_diagnostic();
    return stopped ? ExitExportStopped : ExitNormal;
}

int write_show_html() {
    std::string page;
    bool stopped = false;
    if (const int code = build_show_html(page, stopped); code != ExitNormal) return code;
    remove_temp_files_on_signals();
    const int failure = write_output_file(html_show.file, page.data(), page.size());
    if (stopped) report_diagnostic();
    if (failure != 0) return fail("cannot write", html_show.file, io_failure_text(failure));
    return stopped ? ExitExportStopped : ExitNormal;
}
