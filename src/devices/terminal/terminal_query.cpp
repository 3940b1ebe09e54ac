// The start-up questions: the query and a DA1 request written at once, the
// answers read through the input decoder until DA1's; what they say of
// 24-bit colour; the palette entries handed to palette mode.
#include "devices/terminal/terminal_query.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/terminal/palette_mode.hpp"
#include "devices/terminal/terminal_write.hpp"
#include "io/io.hpp"
#include "vt/repeat_decision.hpp"
#include "vt/terminal_type.hpp"

// clang-format off
const char DirectColourQuery[] =
    "\x1bP+q524742\x1b\\"           // XTGETTCAP RGB (hex)
    "\x1bP+q5463\x1b\\"             // XTGETTCAP Tc (hex)
    "\x1b[38:2:1:2:3m"              // a 24-bit foreground, 1 2 3 ...
    "\x1bP$qm\x1b\\"                // ... read back with DECRQSS
    "\x1b[0m";                      // the colours as before

const char PixelQuery[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty's graphics: could it take this image?
    "\x1b[?2;1;0S"                               // XTSMGRAPHICS: the largest sixel image
    "\x1b[14t"                                   // the text area in pixels
    "\x1b[16t";                                  // a cell in pixels
// clang-format on

const char VersionQuery[] = "\x1b[>q";

// A DCS answer's say on 24-bit colour: XTGETTCAP's 1+r and the name in hex
// (known), DECRQSS's 1$r and the SGR in force, with the colour if it was kept.
static void take_dcs_answer(TerminalAnswers& answers, std::string_view body) {
    if (body.starts_with(">|")) {
        answers.version = body.substr(2);
    } else if (body.starts_with("1+r524742") || body.starts_with("1+r5463")) {
        answers.direct_colour = TerminalAnswer::direct_colour;
    } else if (body.starts_with("1$r") && answers.direct_colour != TerminalAnswer::direct_colour) {
        const bool kept = body.find("38:2:1:2:3") != std::string_view::npos ||
                          body.find("38:2::1:2:3") != std::string_view::npos ||
                          body.find("38;2;1;2;3") != std::string_view::npos;
        answers.direct_colour = kept ? TerminalAnswer::direct_colour : TerminalAnswer::no_direct_colour;
    }
}

void take_answer(TerminalAnswers& answers, const InputEvent& event) {
    switch (event.kind) {
    case InputKind::device_attributes:
        answers.device_attributes = true;
        answers.pixels.sixel = event.sixel;
        break;
    case InputKind::dcs:
        take_dcs_answer(answers, event.text);
        break;
    case InputKind::osc:
        take_palette_entry(event.text);
        break;
    case InputKind::apc:
        // kitty's answer: G, the keys (the query's id), ';', then OK or an error.
        if (event.text.starts_with("Gi=31;") && event.text.substr(6).starts_with("OK"))
            answers.pixels.kitty_graphics = true;
        break;
    case InputKind::text_area_pixels:
        answers.pixels.area_width = event.column;
        answers.pixels.area_height = event.row;
        break;
    case InputKind::cell_pixels:
        answers.pixels.cell_width = event.column;
        answers.pixels.cell_height = event.row;
        break;
    case InputKind::sixel_geometry:
        answers.pixels.sixel_width = event.column;
        answers.pixels.sixel_height = event.row;
        break;
    default:
        break;
    }
}

// Takes every whole key and answer out of `input`.
static void take_decoded(TerminalInput& input, TerminalAnswers& answers, std::vector<KeyCode>& typed) {
    InputEvent event;
    while (input_next(input, false, &event) == InputResult::event) {
        if (event.kind == InputKind::key)
            typed.push_back(static_cast<KeyCode>(event.key_code));
        else
            take_answer(answers, event);
    }
}

void ask_terminal(int tty, std::string_view query, int timeout_ms, TerminalInput& input,
                  TerminalAnswers& answers, std::vector<KeyCode>& typed) {
    std::string request(query);
    request += "\x1b[c";
    write_to_terminal(tty, request.data(), request.size());
    const std::int64_t deadline_ms = monotonic_ms() + timeout_ms;
    while (!answers.device_attributes) {
        const std::int64_t left_ms = deadline_ms - monotonic_ms();
        if (left_ms <= 0) break;
        pollfd ready_input = {tty, POLLIN, 0};
        const int ready = poll(&ready_input, 1, static_cast<int>(left_ms));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(ready_input.revents & POLLIN)) break;
        char bytes[256];
        const ssize_t count = read(tty, bytes, sizeof bytes);
        if (count <= 0) break;
        input_push(input, bytes, static_cast<std::size_t>(count));
        take_decoded(input, answers, typed);
    }
    // The time for answers is over: one still unended will never be used.
    input_drop_unended_string(input);
}

ColourMode colour_mode_asking_terminal(int tty, ColourMode requested, bool ask_pixels, TerminalInput& input,
                                       std::vector<KeyCode>& typed, Repeat* repeat, PixelAnswers* pixels) {
    RepeatFacts repeat_facts = repeat_facts_from_environment();
    const bool ask_colours = requested == ColourMode::automatic;
    std::string query = ask_colours ? std::string(DirectColourQuery) + PaletteQuery : std::string();
    if (repeat_facts.terminfo_repeat) query += VersionQuery;
    if (ask_pixels) query += PixelQuery;
    TerminalAnswers answers{false, TerminalAnswer::none, {}};
    if (!query.empty()) ask_terminal(tty, query, TerminalAnswerMs, input, answers, typed);
    repeat_facts.version_answer = answers.version;
    *repeat = decide_repeat(repeat_facts);
    if (ask_pixels) *pixels = answers.pixels;
    if (!ask_colours) return requested;
    if (palette_answered()) prepare_palette_restore();
    const char* term = terminal_type();
    return decide_colour_mode(requested,
                              {term, terminfo_facts(term), std::getenv("COLORTERM"), answers.direct_colour});
}
