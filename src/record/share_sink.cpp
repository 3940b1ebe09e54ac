// The sink of --share: every frame the show shows, to its mirrors and
// presenters as it is shown (src/share/ sends it without waiting).
#include "record/share_sink.hpp"
#include "share/share.hpp"

static bool share_start(std::int64_t) { return share_is_open(); }

static void share_frame(const ScreenFrame& frame) { share_send_frame(frame); }

static bool share_finish(std::int64_t) { return true; }

const FrameSink ShareSink = {"share", share_start, share_frame, share_finish, nullptr};
