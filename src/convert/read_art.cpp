// An art file of any kind read into a picture: SAUCE first (it is kept out
// of the picture and gives the width and the iCE flag), then the reader of
// the file's kind; ANSI in the encoding asked for or found.
#include "convert/convert.hpp"

bool read_art(std::span<const std::uint8_t> file, FileKind kind, ArtPicture& picture, ArtInfo& info,
              Report& report, ArtEncoding encoding, AnsiRules rules) {
    info = ArtInfo{};
    if (file.empty()) {
        report.error = "the file is empty";
        return false;
    }
    if (!read_sauce(file, info.sauce, report)) return false;
    const auto content = file.first(info.sauce.content_size);
    int width = sauce_width(info.sauce);
    if (width > PictureWidthLimit) {
        report.error = "the SAUCE record gives a width of " + std::to_string(width) + " columns, more than " +
                       std::to_string(PictureWidthLimit);
        return false;
    }
    if (width == 0) width = ScreenColumns;
    info.bright_backgrounds = sauce_ice(info.sauce);
    bool ok = false;
    switch (kind) {
    case FileKind::ansi: {
        info.format = "ANSI";
        info.encoding_detected = encoding == ArtEncoding::detect;
        info.encoding = info.encoding_detected ? detect_art_encoding(content, info.sauce) : encoding;
        info.rules = rules_for(info.encoding, rules);
        info.rules_given = rules != AnsiRules::from_encoding;
        bool bright = false;
        ok = interpret_ansi(content, width, picture, report, info.encoding, info.rules, &bright);
        info.bright_backgrounds = info.bright_backgrounds || bright;
        break;
    }
    case FileKind::bin:
        info.format = "BIN";
        ok = read_bin(content, width, picture, report);
        break;
    case FileKind::xbin: {
        info.format = "XBin";
        bool ice = false;
        ok = read_xbin(content, picture, ice, report);
        info.bright_backgrounds = info.bright_backgrounds || ice;
        break;
    }
    default:
        report.error = "not an art file";
        return false;
    }
    return ok;
}
