// The share's messages: an 8-byte header (the mark "KX", the version, the
// type, the payload's length) and the payloads of frames, views and keys,
// every number little-endian. Reading checks each message whole before it
// is taken: a malformed one is told, never guessed at.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "share/share.hpp"

static void put_u32(std::string& out, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

static void put_i64(std::string& out, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    for (int k = 0; k < 8; ++k) out += static_cast<char>((bits >> (8 * k)) & 0xFF);
}

static void put_text(std::string& out, std::string_view text) {
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Reads numbers and texts off the front of a payload; `ok` turns false for
// good once one would run past its end or lie outside its range, so that a
// view has one form only.
struct PayloadReader {
    std::string_view rest;
    bool ok = true;
};

static std::uint64_t get_bytes(PayloadReader& in, int count) {
    if (in.rest.size() < static_cast<std::size_t>(count)) {
        in.ok = false;
        return 0;
    }
    std::uint64_t value = 0;
    for (int k = 0; k < count; ++k) value |= std::uint64_t{static_cast<unsigned char>(in.rest[k])} << (8 * k);
    in.rest.remove_prefix(static_cast<std::size_t>(count));
    return value;
}

static std::int64_t get_i64(PayloadReader& in) { return static_cast<std::int64_t>(get_bytes(in, 8)); }

// A number that must lie in [low, high]: one outside makes the payload no view.
static std::int64_t get_ranged(PayloadReader& in, std::int64_t low, std::int64_t high) {
    const std::int64_t value = get_i64(in);
    if (value < low || value > high) in.ok = false;
    return in.ok ? value : 0;
}

static int get_int(PayloadReader& in) { return static_cast<int>(get_ranged(in, INT32_MIN, INT32_MAX)); }

static bool get_flag(PayloadReader& in) { return get_ranged(in, 0, 1) == 1; }

static std::string get_text(PayloadReader& in) {
    const auto length = static_cast<std::size_t>(get_bytes(in, 4));
    if (!in.ok || length > in.rest.size()) {
        in.ok = false;
        return {};
    }
    std::string text(in.rest.substr(0, length));
    in.rest.remove_prefix(length);
    return text;
}

void append_share_message(std::string& out, ShareType type, std::string_view payload) {
    out += 'K';
    out += 'X';
    out += static_cast<char>(ShareVersion);
    out += static_cast<char>(type);
    put_u32(out, static_cast<std::uint32_t>(payload.size()));
    out.append(payload);
}

std::string share_frame_payload(const ScreenFrame& frame) {
    std::string payload(reinterpret_cast<const char*>(frame.cells.data()), frame.cells.size());
    payload += static_cast<char>(frame.blink_mode != 0 ? 1 : 0);
    payload += static_cast<char>(frame.blink_hidden ? 1 : 0);
    payload += static_cast<char>(frame.cursor_visible ? 1 : 0);
    payload += static_cast<char>(frame.cursor_column);
    payload += static_cast<char>(frame.cursor_row);
    return payload;
}

bool read_share_frame(std::string_view payload, ScreenFrame& frame) {
    if (payload.size() != ShareFrameBytes) return false;
    std::memcpy(frame.cells.data(), payload.data(), ScreenBytes);
    const auto flag = [&](std::size_t at) { return static_cast<unsigned char>(payload[ScreenBytes + at]); };
    if (flag(0) > 1 || flag(1) > 1 || flag(2) > 1) return false;
    frame.blink_mode = flag(0);
    frame.blink_hidden = flag(1) == 1;
    frame.cursor_visible = flag(2) == 1;
    frame.cursor_column = flag(3);
    frame.cursor_row = flag(4);
    frame.at_ns = 0;
    return frame.cursor_column >= 1 && frame.cursor_column <= ScreenColumns && frame.cursor_row >= 1 &&
           frame.cursor_row <= ScreenRows;
}

std::string share_view_payload(const ShareView& view) {
    const ShowPlace& p = view.place;
    std::string payload;
    for (std::int64_t number :
         {std::int64_t{p.document}, std::int64_t{p.document_count}, std::int64_t{p.top_line},
          std::int64_t{p.text_attribute}, std::int64_t{p.blink_enabled}, std::int64_t{p.blank_screen},
          std::int64_t{p.help_box}, std::int64_t{p.auto_scroll}, std::int64_t{p.scroll_interval},
          std::int64_t{p.page}, std::int64_t{p.page_count}, std::int64_t{p.window_top},
          std::int64_t{p.window_left}, std::int64_t{p.window_rows}, std::int64_t{p.window_width},
          std::int64_t{p.serial}, view.started_ms})
        put_i64(payload, number);
    put_text(payload, view.papers.document_name);
    put_text(payload, view.papers.next_name);
    put_text(payload, view.papers.next_lines);
    put_text(payload, view.papers.notes);
    put_text(payload, view.audience_url);
    return payload;
}

bool read_share_view(std::string_view payload, ShareView& view) {
    PayloadReader in{payload};
    ShowPlace& p = view.place;
    p.document = get_int(in);
    p.document_count = get_int(in);
    p.top_line = get_int(in);
    p.text_attribute = static_cast<std::uint8_t>(get_ranged(in, 0, 255));
    p.blink_enabled = get_flag(in);
    p.blank_screen = get_flag(in);
    p.help_box = get_flag(in);
    p.auto_scroll = get_flag(in);
    p.scroll_interval = get_int(in);
    p.page = get_int(in);
    p.page_count = get_int(in);
    p.window_top = get_int(in);
    p.window_left = get_int(in);
    p.window_rows = get_int(in);
    p.window_width = get_int(in);
    p.serial = static_cast<std::uint32_t>(get_ranged(in, 0, UINT32_MAX));
    view.started_ms = get_i64(in);
    view.papers.document_name = get_text(in);
    view.papers.next_name = get_text(in);
    view.papers.next_lines = get_text(in);
    view.papers.notes = get_text(in);
    view.audience_url = get_text(in);
    // Every field there and nothing after them; the counts the screen relies
    // on in range; the address short and printable, as a QR code and a line take it.
    const bool url_ok = view.audience_url.size() <= ShareUrlLimit &&
                        std::all_of(view.audience_url.begin(), view.audience_url.end(),
                                    [](char c) { return c > ' ' && c < 0x7F; });
    return in.ok && in.rest.empty() && p.document >= 0 && p.document < p.document_count &&
           p.document_count <= 60 && p.window_rows >= 0 && p.window_width >= 0 && url_ok;
}

// The payload's length each type must have: -1 for any up to the limit.
static long payload_length_of(ShareType type) {
    switch (type) {
    case ShareType::hello:
        return 1;
    case ShareType::frame:
        return static_cast<long>(ShareFrameBytes);
    case ShareType::place:
        return -1;
    case ShareType::key:
        return 2;
    case ShareType::end:
        return 0;
    }
    return -2;
}

bool take_share_message(std::string& bytes, ShareMessage& message, bool& bad) {
    bad = false;
    // The header's fields are checked as they come, so that garbage is told at once.
    if (!bytes.empty() && bytes[0] != 'K') return bad = true, false;
    if (bytes.size() >= 2 && bytes[1] != 'X') return bad = true, false;
    if (bytes.size() >= 3 && static_cast<std::uint8_t>(bytes[2]) != ShareVersion) return bad = true, false;
    if (bytes.size() < ShareHeaderBytes) return false;
    const auto type = static_cast<ShareType>(static_cast<std::uint8_t>(bytes[3]));
    const long wanted = payload_length_of(type);
    PayloadReader header{std::string_view(bytes).substr(4, 4)};
    const auto length = static_cast<std::size_t>(get_bytes(header, 4));
    if (wanted == -2 || length > ShareMessageLimit ||
        (wanted >= 0 && length != static_cast<std::size_t>(wanted)))
        return bad = true, false;
    if (bytes.size() < ShareHeaderBytes + length) return false;
    message.type = type;
    message.payload.assign(bytes, ShareHeaderBytes, length);
    bytes.erase(0, ShareHeaderBytes + length);
    return true;
}
