// Fuzz target: the bytes a follower or a show could send on the share's
// socket, in reads of any length. Every message taken is whole and within
// the limit, a malformed stream is told and stops there, and a frame or a
// view that reads comes back the same through its writer.
#include <cstdint>
#include <string>

#include "share/share.hpp"
#include "support/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte: how many bytes each read brings (1 to 256).
    const std::size_t read_size = static_cast<std::size_t>(data[0]) + 1;
    std::string pending;
    for (std::size_t at = 1; at < size; at += read_size) {
        pending.append(reinterpret_cast<const char*>(data + at), std::min(read_size, size - at));
        ShareMessage message;
        bool bad = false;
        while (take_share_message(pending, message, bad)) {
            check(message.payload.size() <= ShareMessageLimit);
            ScreenFrame frame{};
            if (message.type == ShareType::frame && read_share_frame(message.payload, frame))
                check(share_frame_payload(frame) == message.payload);
            ShareView view;
            if (message.type == ShareType::place && read_share_view(message.payload, view))
                check(share_view_payload(view) == message.payload);
        }
        if (bad) return 0;  // the connection is closed here
        check(pending.size() < ShareHeaderBytes + ShareMessageLimit);
    }
    return 0;
}
