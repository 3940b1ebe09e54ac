// --art: every art file the patterns match (the extensions korvex-convert
// reads, in any case) and the art of every pack they match, each converted
// in memory into a piece by korvex-convert's code; nothing is written. A
// directory's name stands for every file in it; a name without an
// extension for every extension. Pieces that do not convert, and pack
// members left out, are messages, not failures.
#include <cstdio>
#include <span>
#include <string>

#include "convert/convert.hpp"
#include "host/host.hpp"
#include "run/live.hpp"
#include "run/live/live_state.hpp"
#include "run/run.hpp"

// The pictures held at once: a show of packs of tall art stops taking
// pieces here.
constexpr std::size_t ArtHeldLimit = 512 * 1024 * 1024;

static std::span<const std::uint8_t> as_bytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// SAUCE's CCYYMMDD as 1996-08-01; anything else as it stands.
static std::string sauce_date(const std::string& date) {
    if (date.size() != 8) return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

// The SAUCE box's lines: the record's fields, the picture's size, the comments.
static std::vector<std::string> sauce_lines(const ArtInfo& info, const ArtPicture& picture) {
    const SauceRecord& s = info.sauce;
    if (!s.present) return {};
    std::vector<std::string> lines = {
        "Title:    " + s.title,
        "Author:   " + s.author,
        "Group:    " + s.group,
        "Date:     " + sauce_date(s.date),
    };
    if (!s.font.empty()) lines.push_back("Font:     " + s.font);
    std::string size =
        "Size:     " + std::to_string(picture.width) + " x " + std::to_string(picture.rows) + " cells";
    if (info.bright_backgrounds) size += ", bright backgrounds (iCE)";
    lines.push_back(size);
    if (!s.comments.empty()) lines.push_back("Comments:");
    for (const std::string& comment : s.comments) lines.push_back("  " + comment);
    return lines;
}

// One piece from an art file's bytes; false, with the message, when it does not convert.
static bool convert_piece(const std::string& name, const std::string& bytes, ArtPiece& piece,
                          ArtSource& source, std::vector<std::string>& messages) {
    ArtPicture picture;
    ArtInfo info;
    Report report;
    const bool ok = read_art(as_bytes(bytes), art_kind(kind_of(name)), picture, info, report);
    for (const std::string& warning : report.warnings)
        messages.push_back(quoted_name(name.c_str()) + ": warning: " + warning);
    if (!ok) {
        messages.push_back(quoted_name(name.c_str()) + ": " + report.error);
        return false;
    }
    if (live_show.baud > 0)
        source = ArtSource{.content = bytes.substr(0, info.sauce.content_size),
                           .kind = info.format == "ANSI"  ? FileKind::ansi
                                   : info.format == "BIN" ? FileKind::bin
                                                          : FileKind::xbin,
                           .width = picture.width,
                           .encoding = info.encoding,
                           .rules = info.rules};
    piece = ArtPiece{.name = name,
                     .width = picture.width,
                     .rows = picture.rows,
                     .cells = std::move(picture.cells),
                     .bright_backgrounds = info.bright_backgrounds,
                     .sauce = sauce_lines(info, picture)};
    return true;
}

// What the pieces already held take.
static std::size_t held_bytes(const std::vector<ArtPiece>& pieces) {
    std::size_t bytes = 0;
    for (const ArtPiece& piece : pieces) bytes += piece.cells.size();
    return bytes;
}

// The pieces read so far, and with --baud their sources beside them.
struct Pieces {
    std::vector<ArtPiece>& pieces;
    std::vector<ArtSource>& sources;
    std::vector<std::string>& messages;
};

static void add_piece(ArtPiece&& piece, ArtSource&& source, Pieces& into) {
    if (held_bytes(into.pieces) + piece.cells.size() > ArtHeldLimit) {
        into.messages.push_back(quoted_name(piece.name.c_str()) +
                                ": left out: the pieces before it fill 512 MiB");
        return;
    }
    into.pieces.push_back(std::move(piece));
    into.sources.push_back(std::move(source));
}

// A pack's art as pieces named PACK/MEMBER, and its messages.
static void read_pack_pieces(const std::string& path, Pieces& into) {
    std::vector<std::string>& messages = into.messages;
    std::string bytes, reason;
    if (!read_input_file(path, PackTotalLimit, bytes, reason)) {
        messages.push_back(quoted_name(path.c_str()) + ": " + reason);
        return;
    }
    PackContents contents;
    Report report;
    if (!read_pack(as_bytes(bytes), contents, report)) {
        messages.push_back(quoted_name(path.c_str()) + ": " + report.error);
        return;
    }
    std::string().swap(bytes);  // the members are held now: the pack's bytes are not needed
    for (const std::string& notice : contents.notices)
        messages.push_back(quoted_name(path.c_str()) + ": " + notice);
    for (PackMember& member : contents.art) {
        ArtPiece piece;
        ArtSource source;
        if (convert_piece(path + "/" + member.name, member.bytes, piece, source, messages))
            add_piece(std::move(piece), std::move(source), into);
        std::string().swap(member.bytes);  // the member's bytes are not needed once converted
    }
}

// The art files and packs one pattern matches, in name order.
static void read_pattern(const char* pattern, Pieces& into) {
    std::vector<std::string>& messages = into.messages;
    std::string search;
    if (is_directory(pattern)) {
        char in_directory[PathLimit];
        directory_pattern(pattern, in_directory);
        search = std::string(in_directory) + ".*";
    } else {
        char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
        split_path(pattern, drive, directory, name, extension);
        search = std::string(drive) + directory + name + (extension[0] != '\0' ? extension : ".*");
    }
    if (search.size() >= PathLimit) {
        messages.push_back(quoted_name(pattern) + ": the pattern is too long");
        return;
    }
    const char* search_path = search.c_str();
    char drive[PathLimit], directory[PathLimit], name[PathLimit], extension[PathLimit];
    split_path(search_path, drive, directory, name, extension);
    SearchRecord record;
    for (int found = find_first(search_path, &record, SearchMask); found == 0; found = find_next(&record)) {
        const std::string path = std::string(drive) + directory + record.name;
        const FileKind kind = kind_of(path);
        if (kind == FileKind::pack) {
            live_state.art_files.push_back(path);
            read_pack_pieces(path, into);
            continue;
        }
        const FileKind art = art_kind(kind);
        if (art != FileKind::ansi && art != FileKind::bin && art != FileKind::xbin) continue;
        live_state.art_files.push_back(path);
        std::string bytes, reason;
        if (!read_input_file(path, ArtFileLimit, bytes, reason)) {
            messages.push_back(quoted_name(path.c_str()) + ": " + reason);
            continue;
        }
        ArtPiece piece;
        ArtSource source;
        if (convert_piece(path, bytes, piece, source, messages))
            add_piece(std::move(piece), std::move(source), into);
    }
}

void read_art_pieces(std::vector<ArtPiece>& pieces, std::vector<ArtSource>& sources,
                     std::vector<std::string>& messages) {
    pieces.clear();
    sources.clear();
    live_state.art_files.clear();
    Pieces into{pieces, sources, messages};
    for (int k = 0; k < live_show.pattern_count; ++k) read_pattern(live_show.patterns[k], into);
}

void collect_art_at_start() {
    std::vector<std::string> messages;
    read_art_pieces(live_state.art_pieces, live_state.art_sources, messages);
    for (const std::string& message : messages) std::fprintf(stderr, "korvex: %s\n", message.c_str());
    if (live_show.watch) watch_show_files();
}

const std::vector<ArtPiece>& collected_art() { return live_state.art_pieces; }

ArtPieceSource collected_art_source(std::size_t k) {
    if (k >= live_state.art_sources.size()) return {};
    const ArtSource& source = live_state.art_sources[k];
    if (arriving_bytes(source) == 0) return {};
    return ArtPieceSource{.kind = source.kind == FileKind::bin ? ArtSourceKind::bin : ArtSourceKind::ansi,
                          .width = static_cast<std::uint32_t>(source.width),
                          .encoding = static_cast<std::uint32_t>(source.encoding),
                          .rules = static_cast<std::uint32_t>(source.rules),
                          .content = source.content};
}
