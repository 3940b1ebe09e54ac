// A file's kind from its extension, in any case.
#include <cctype>

#include "convert/convert.hpp"

// Extensions and their kinds.
struct KindByExtension {
    const char* extension;
    FileKind kind;
};
constexpr KindByExtension KindsByExtension[] = {
    {"ans", FileKind::ansi},     // ANSI art
    {"asc", FileKind::ansi},     // ASCII art, read as ANSI
    {"nfo", FileKind::ansi},     // release notes, read as ANSI
    {"diz", FileKind::ansi},     // FILE_ID.DIZ descriptions, read as ANSI
    {"txt", FileKind::txt},      // art read as ANSI, or plain UTF-8 text
    {"md", FileKind::markdown},  // plain UTF-8 text
    {"bin", FileKind::bin},      // cells, 2 bytes each
    {"xb", FileKind::xbin},      // XBin
    {"deb", FileKind::deb},      // screen image
    {"det", FileKind::det},      // text document
    // Packs, as art groups publish their pieces: the formats libarchive reads.
    {"zip", FileKind::pack},
    {"7z", FileKind::pack},
    {"rar", FileKind::pack},
    {"lzh", FileKind::pack},
    {"lha", FileKind::pack},
    {"arj", FileKind::pack},
    {"cab", FileKind::pack},
    {"tar", FileKind::pack},
    {"tgz", FileKind::pack},
    {"gz", FileKind::pack},   // .tar.gz
    {"bz2", FileKind::pack},  // .tar.bz2
    {"xz", FileKind::pack},   // .tar.xz
};

std::string extension_of(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return "";
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

FileKind kind_of(std::string_view path) {
    const std::string extension = extension_of(path);
    if (extension.empty()) return FileKind::none;
    for (const KindByExtension& k : KindsByExtension)
        if (extension == k.extension) return k.kind;
    return FileKind::unknown;
}

FileKind art_kind(FileKind kind) { return kind == FileKind::txt ? FileKind::ansi : kind; }
