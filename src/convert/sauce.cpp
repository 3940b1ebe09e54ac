// The SAUCE record that art editors append to a picture: its 128 bytes and
// the optional comment block before them are read here and kept out of the
// picture; the writer appends the record of an 80 x 25 ANSI screen.
#include <cstring>
#include <ctime>

#include "convert/convert.hpp"

constexpr std::size_t SauceBytes = 128;
constexpr std::size_t CommentLineBytes = 64;
constexpr std::size_t CommentIdBytes = 5;  // "COMNT"
constexpr std::uint8_t EndOfFile = 0x1A;

// SAUCE data types.
constexpr std::uint8_t DataCharacter = 1;
constexpr std::uint8_t DataBinaryText = 5;
constexpr std::uint8_t DataXBin = 6;

static std::uint16_t word_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// A text field without its padding of blanks or zero bytes.
static std::string field(std::span<const std::uint8_t> b, std::size_t at, std::size_t length) {
    std::string text(reinterpret_cast<const char*>(b.data() + at), length);
    const std::size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool read_sauce(std::span<const std::uint8_t> file, SauceRecord& sauce, Report& report) {
    sauce = SauceRecord{};
    sauce.content_size = file.size();
    if (!ends_like_sauce(file)) return true;
    const auto record = file.subspan(file.size() - SauceBytes);
    const std::size_t record_at = file.size() - SauceBytes;
    sauce.present = true;
    sauce.title = field(record, 7, 35);
    sauce.author = field(record, 42, 20);
    sauce.group = field(record, 62, 20);
    sauce.date = field(record, 82, 8);
    sauce.file_size = static_cast<std::uint32_t>(record[90] | (record[91] << 8) | (record[92] << 16)) |
                      (static_cast<std::uint32_t>(record[93]) << 24);
    sauce.data_type = record[94];
    sauce.file_type = record[95];
    sauce.tinfo1 = word_at(record, 96);
    sauce.tinfo2 = word_at(record, 98);
    sauce.flags = record[105];
    sauce.font = field(record, 106, 22);
    const std::size_t lines = record[104];
    std::size_t content_end = record_at;
    if (lines > 0) {
        const std::size_t block = CommentIdBytes + lines * CommentLineBytes;
        if (block > record_at) {
            report.error = "the SAUCE record (at byte " + std::to_string(record_at) + ") announces " +
                           std::to_string(lines) + " comment lines, more than the file holds";
            return false;
        }
        const std::size_t block_at = record_at - block;
        if (std::memcmp(file.data() + block_at, "COMNT", CommentIdBytes) != 0) {
            report.warnings.push_back("the SAUCE record announces " + std::to_string(lines) +
                                      " comment lines but no comment block stands before it; "
                                      "comments ignored");
        } else {
            for (std::size_t n = 0; n < lines; ++n)
                sauce.comments.push_back(
                    field(file, block_at + CommentIdBytes + n * CommentLineBytes, CommentLineBytes));
            content_end = block_at;
        }
    }
    // Editors differ on whether the size counts the end-of-file byte before the record.
    // A size larger than what stands there is common (a file whose line ends were
    // changed after its record was written): readers draw what there is, and so
    // does this one.
    if (sauce.file_size > content_end)
        report.warnings.push_back("the SAUCE record says the picture is " + std::to_string(sauce.file_size) +
                                  " bytes, but only " + std::to_string(content_end) +
                                  " stand before it; those are drawn");
    if (content_end > 0 && file[content_end - 1] == EndOfFile) --content_end;
    sauce.content_size = content_end;
    return true;
}

// The picture's width in characters, or 0 when the record does not say.
int sauce_width(const SauceRecord& sauce) {
    if (!sauce.present) return 0;
    if (sauce.data_type == DataBinaryText) return sauce.file_type * 2;
    if (sauce.data_type == DataCharacter || sauce.data_type == DataXBin) return sauce.tinfo1;
    return 0;
}

// Bit 0 of the flags: the picture wants bright backgrounds (iCE colours).
bool sauce_ice(const SauceRecord& sauce) {
    if (!sauce.present) return false;
    if (sauce.data_type != DataCharacter && sauce.data_type != DataBinaryText) return false;
    return (sauce.flags & 0x01) != 0;
}

static void put_field(std::string& out, std::string_view text, std::size_t length) {
    std::string padded(text.substr(0, length));
    padded.resize(length, ' ');
    out += padded;
}

static void put_word(std::string& out, std::uint32_t value, int bytes) {
    for (int n = 0; n < bytes; ++n) out += static_cast<char>((value >> (8 * n)) & 0xFF);
}

// The end-of-file byte, then a record of an 80 x 25 picture of the given
// data and file type, the iCE flag as asked, today's date.
static void append_record(std::string& out, std::uint32_t file_size, std::uint8_t data_type,
                          std::uint8_t file_type, bool ice) {
    char date[9] = "19800101";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) std::strftime(date, sizeof date, "%Y%m%d", &local);
    out += static_cast<char>(EndOfFile);
    out += "SAUCE00";
    put_field(out, "", 35);  // title
    put_field(out, "", 20);  // author
    put_field(out, "", 20);  // group
    put_field(out, date, 8);
    put_word(out, file_size, 4);
    out += static_cast<char>(data_type);
    out += static_cast<char>(file_type);
    // The width and height of a character picture; BinaryText gives its
    // width in the file type instead.
    put_word(out, data_type == DataCharacter ? ScreenColumns : 0, 2);
    put_word(out, data_type == DataCharacter ? ScreenRows : 0, 2);
    put_word(out, 0, 2);
    put_word(out, 0, 2);
    out += static_cast<char>(0);            // no comment lines
    out += static_cast<char>(ice ? 1 : 0);  // flags: iCE colours
    // The font the cells are drawn in, so no reader takes their bytes for UTF-8.
    std::string font = "IBM VGA";
    font.resize(22, '\0');
    out += font;
}

void append_sauce(std::string& out, std::uint32_t file_size, bool ice) {
    append_record(out, file_size, DataCharacter, 1, ice);  // ANSi
}

void append_binary_text_sauce(std::string& out, std::uint32_t file_size) {
    append_record(out, file_size, DataBinaryText, ScreenColumns / 2, false);
}

bool ends_like_sauce(std::span<const std::uint8_t> file) {
    return file.size() >= SauceBytes && std::memcmp(file.data() + file.size() - SauceBytes, "SAUCE", 5) == 0;
}
