// A pack read in memory through libarchive (archive_library.cpp): every
// member's bytes kept in memory, none written, so a member named ../x or
// /etc/passwd is only a name. Hostile packs meet limits: members counted,
// each member's unpacked bytes held to the art limit and to PackRatioLimit
// times the packed bytes read for it, the whole to PackTotalLimit. An
// encrypted or broken member is left out with a notice; a pack that cannot
// be opened is refused with libarchive's reason.
#include <algorithm>
#include <cctype>

#include "convert/archive_library.hpp"
#include "convert/convert.hpp"
#include "host/host.hpp"

// The block the pack is handed to libarchive in, so that the packed bytes a
// member has taken are known to within one block as it unpacks.
constexpr std::size_t PackBlock = 4096;

static std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whether the member is the pack's description, shown first.
static bool is_description(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return lower(slash == std::string::npos ? name : name.substr(slash + 1)) == "file_id.diz";
}

static bool is_art_name(const std::string& name) {
    const FileKind kind = art_kind(kind_of(name));
    return kind == FileKind::ansi || kind == FileKind::bin || kind == FileKind::xbin;
}

// How one member's unpacking ended.
enum class Unpacked { whole, too_large, too_dense, broken };

// Unpacks the current member into bytes, stopping at the limits.
static Unpacked unpack_member(const ArchiveLibrary& lib, archive* pack, std::string& bytes,
                              std::string& reason) {
    const la_int64_t packed_start = lib.filter_bytes(pack, -1);
    char block[16384];
    for (;;) {
        const la_ssize_t got = lib.read_data(pack, block, sizeof block);
        if (got == 0) return Unpacked::whole;
        if (got < 0) {
            const char* error = lib.error_string(pack);
            reason = error != nullptr ? error : "it cannot be unpacked";
            return Unpacked::broken;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > ArtFileLimit) return Unpacked::too_large;
        bytes.append(block, static_cast<std::size_t>(got));
        // The packed bytes read for it, at least one block: small members pass.
        const la_int64_t packed = std::max<la_int64_t>(lib.filter_bytes(pack, -1) - packed_start,
                                                       static_cast<la_int64_t>(PackBlock));
        if (static_cast<la_int64_t>(bytes.size()) > PackRatioLimit * packed) return Unpacked::too_dense;
    }
}

bool read_pack(std::span<const std::uint8_t> file, PackContents& contents, Report& report) {
    contents = PackContents{};
    std::string reason;
    const ArchiveLibrary* lib = archive_library(reason);
    if (lib == nullptr) {
        report.error = reason;
        return false;
    }
    archive* pack = lib->read_new();
    lib->support_filter_all(pack);
    lib->support_format_all(pack);
    if (lib->open_memory(pack, file.data(), file.size(), PackBlock) != ARCHIVE_OK) {
        const char* error = lib->error_string(pack);
        report.error =
            std::string("not a pack that can be read: ") + (error != nullptr ? error : "unknown format");
        lib->read_free(pack);
        return false;
    }
    std::size_t total = 0;
    int members = 0;
    bool read_any = false;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = lib->next_header(pack, &entry);
        if (status == ARCHIVE_EOF) break;
        if (status == ARCHIVE_FATAL || entry == nullptr) {
            const char* error = lib->error_string(pack);
            const std::string why = error != nullptr ? error : "it cannot be read";
            if (!read_any) {
                report.error = "not a pack that can be read: " + why;
                lib->read_free(pack);
                return false;
            }
            contents.notices.push_back("the pack breaks off after " + std::to_string(members) +
                                       " members: " + why);
            break;
        }
        read_any = true;
        if (contents.format.empty()) contents.format = lib->format_name(pack);
        if (++members > PackMemberLimit) {
            contents.notices.push_back("more than " + std::to_string(PackMemberLimit) +
                                       " members: the rest are skipped");
            break;
        }
        const char* path = lib->entry_pathname(entry);
        const std::string name = path != nullptr ? path : "";
        const std::string shown = quoted_name(name.c_str());
        if (lib->entry_filetype(entry) == AE_IFDIR) continue;
        if (lib->entry_filetype(entry) != AE_IFREG || !is_art_name(name)) {
            contents.skipped.push_back(name);
            continue;
        }
        if (lib->entry_is_encrypted(entry) > 0) {
            contents.notices.push_back(shown + ": encrypted: skipped");
            continue;
        }
        PackMember member{name, {}};
        const Unpacked unpacked = unpack_member(*lib, pack, member.bytes, reason);
        if (unpacked == Unpacked::whole && total + member.bytes.size() > PackTotalLimit) {
            contents.notices.push_back("the art unpacks to more than 256 MiB: the rest is skipped");
            break;
        }
        switch (unpacked) {
        case Unpacked::whole:
            total += member.bytes.size();
            contents.art.push_back(std::move(member));
            break;
        case Unpacked::too_large:
            contents.notices.push_back(shown + ": unpacks to more than 4 MiB, the art limit: skipped");
            break;
        case Unpacked::too_dense:
            contents.notices.push_back(shown + ": unpacks to more than " + std::to_string(PackRatioLimit) +
                                       " times its packed size: skipped");
            break;
        case Unpacked::broken:
            contents.notices.push_back(shown + ": cannot be unpacked: " + reason + ": skipped");
            break;
        }
    }
    lib->read_free(pack);
    if (!read_any) {
        report.error = "not a pack that can be read: it holds no member";
        return false;
    }
    std::stable_sort(contents.art.begin(), contents.art.end(), [](const PackMember& a, const PackMember& b) {
        if (is_description(a.name) != is_description(b.name)) return is_description(a.name);
        return a.name < b.name;
    });
    std::sort(contents.skipped.begin(), contents.skipped.end());
    return true;
}
