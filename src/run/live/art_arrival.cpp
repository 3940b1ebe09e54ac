// --baud: a piece as far as its bytes have arrived, read again from its
// source by the converter's ANSI interpreter or BIN reader; in korvex and
// in the browser player alike, so that both draw the same frames.
#include <span>

#include "convert/convert.hpp"
#include "run/live/live_state.hpp"

std::size_t arriving_bytes(const ArtSource& source) {
    return source.kind == FileKind::xbin ? 0 : source.content.size();
}

ArtPiece piece_so_far(const ArtSource& source, std::size_t bytes) {
    const auto content =
        std::span(reinterpret_cast<const std::uint8_t*>(source.content.data()), source.content.size())
            .first(bytes);
    ArtPicture picture;
    Report ignored;  // the whole piece was read once already and its warnings told
    if (source.kind == FileKind::bin)
        read_bin(content.first(bytes - bytes % 2), source.width, picture, ignored);
    else
        interpret_ansi(content, source.width, picture, ignored, source.encoding, source.rules);
    return ArtPiece{.name = {},
                    .width = picture.width,
                    .rows = picture.rows,
                    .cells = std::move(picture.cells),
                    .bright_backgrounds = false,
                    .sauce = {}};
}
