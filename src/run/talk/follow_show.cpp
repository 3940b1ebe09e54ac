// korvex --follow and --presenter: a shared show joined and followed on
// this terminal. A mirror shows each frame the show shows, as it was shown
// (blinking cells in the phase the show had them); only Esc does anything
// there, and it leaves the mirror. A presenter draws the speaker's screen
// from the same frames and the show's place and papers, and sends the
// show's keys on. Both end when the show ends, saying so.
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>

#include "host/exit_codes.hpp"
#include "pc/console.hpp"
#include "pc/device.hpp"
#include "pc/key_codes.hpp"
#include "pc/screen.hpp"
#include "run/run.hpp"
#include "run/talk.hpp"
#include "run/talk/presenter.hpp"
#include "share/share.hpp"
#include "viewer/viewer_keys.hpp"

// The frame as this terminal shows it: a blinking cell is put down in the
// phase the show drew it (its bit 7 cleared, a blank in the hidden half),
// so that the mirror blinks exactly with the show, frame by frame.
static void put_frame_on_screen(const ScreenFrame& frame) {
    for (int cell = 0; cell < ScreenCells; ++cell) {
        std::uint8_t glyph = frame.cells[static_cast<std::size_t>(cell * 2)];
        std::uint8_t attribute = frame.cells[static_cast<std::size_t>(cell * 2 + 1)];
        if (frame.blink_mode == 1 && (attribute & 0x80) != 0) {
            attribute = static_cast<std::uint8_t>(attribute & 0x7F);
            if (frame.blink_hidden) glyph = ' ';
        }
        VideoBuffer[cell * 2] = glyph;
        VideoBuffer[cell * 2 + 1] = attribute;
    }
    set_blink_mode(frame.blink_mode);
}

// The instant of the next whole second, for the presenter's clock.
static std::int64_t next_second_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return device_now_ns() + (1'000'000'000LL - now.tv_nsec);
}

static int show_ended(const std::string& name) {
    device_leave();
    share_leave();
    std::fprintf(stderr, "korvex: the show %s has ended\n", name.c_str());
    return ExitNormal;
}

int run_follower(const CommandLine& line) {
    const std::string name =
        line.share_name != nullptr
            ? line.share_name
            : default_share_name(line.deck, line.pattern_count > 0 ? line.patterns[0] : nullptr);
    const bool presenting = line.presenter;
    std::string failure;
    if (!share_join(name, presenting ? ShareRole::presenter : ShareRole::mirror, failure)) {
        std::fprintf(stderr, "korvex: cannot join the show %s: %s\n", name.c_str(), failure.c_str());
        return ExitUsage;
    }
    set_up_console();
    PresenterState presenter;
    presenter.name = name;
    presenter.minutes = line.minutes;
    if (presenting) draw_presenter_screen(presenter);
    for (;;) {
        device_show();
        KeyCode key = 0;
        const std::int64_t deadline =
            presenting ? next_second_ns() : std::numeric_limits<std::int64_t>::max();
        if (!device_wait_key(deadline, &key)) {
            // The presenter's clock: once a second.
            if (presenting) draw_presenter_screen(presenter);
            continue;
        }
        if (key == ShareNewsKey) {
            bool ended = false;
            for (ShareMessage message; share_client_next(message);) {
                ScreenFrame frame;
                ShareView view;
                if (message.type == ShareType::end) {
                    ended = true;
                } else if (message.type == ShareType::frame && read_share_frame(message.payload, frame)) {
                    if (presenting) {
                        presenter.frame = frame;
                        presenter.has_frame = true;
                    } else {
                        put_frame_on_screen(frame);
                    }
                } else if (message.type == ShareType::place && read_share_view(message.payload, view)) {
                    presenter.view = view;
                    presenter.has_view = true;
                }
            }
            // Dropped for falling behind, or the show gone: joined again if it runs.
            if (ended || (share_client_lost() && !share_rejoin())) return show_ended(name);
            if (presenting) draw_presenter_screen(presenter);
            continue;
        }
        if (!presenting) {
            if (key == EscKey) {
                device_leave();
                share_leave();
                return ExitByEscape;
            }
            continue;
        }
        // The presenter's own keys; the show's keys go to the show.
        if (presenter_key(presenter, key)) {
            draw_presenter_screen(presenter);
        } else if (key == LetterQKey || key == CapitalQKey) {
            device_leave();
            share_leave();
            return ExitNormal;
        } else if (key != NoKey && find_viewer_key(key) != nullptr) {
            share_send_key(key);
        }
    }
}
