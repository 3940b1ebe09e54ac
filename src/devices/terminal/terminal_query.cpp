// Questions to the terminal with a short timeout: the query and a DA1
// request written at once, the replies read until DA1's answer; what the
// replies say of 24-bit colour; the keys typed meanwhile kept apart.
#include "devices/terminal/terminal_query.hpp"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "io/io.hpp"
#include "vt/terminal_type.hpp"

// clang-format off
const char DirectColourQuery[] =
    "\x1bP+q524742\x1b\\"           // XTGETTCAP RGB (hex)
    "\x1bP+q5463\x1b\\"             // XTGETTCAP Tc (hex)
    "\x1b[38:2:1:2:3m"              // a 24-bit foreground, 1 2 3 ...
    "\x1bP$qm\x1b\\"                // ... read back with DECRQSS
    "\x1b[0m";                      // the colours as before
// clang-format on

static std::int64_t now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

// The length of the DA1 answer (ESC [ ? digits ; ... c) at `at`, or 0.
static std::size_t da1_answer_at(std::string_view text, std::size_t at) {
    if (!text.substr(at).starts_with("\x1b[?")) return 0;
    std::size_t end = at + 3;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
    return end < text.size() && text[end] == 'c' ? end + 1 - at : 0;
}

static bool has_da1_answer(std::string_view text) {
    for (std::size_t at = text.find("\x1b[?"); at != std::string_view::npos;
         at = text.find("\x1b[?", at + 1)) {
        if (da1_answer_at(text, at) > 0) return true;
    }
    return false;
}

void ask_terminal(int tty, std::string_view query, int timeout_ms, std::string& replies) {
    std::string request(query);
    request += "\x1b[c";
    if (write_all(tty, request.data(), request.size()) != 0) return;
    const std::int64_t deadline_ms = now_ms() + timeout_ms;
    while (!has_da1_answer(replies)) {
        const std::int64_t left_ms = deadline_ms - now_ms();
        if (left_ms <= 0) return;
        pollfd input = {tty, POLLIN, 0};
        const int ready = poll(&input, 1, static_cast<int>(left_ms));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(input.revents & POLLIN)) return;
        char bytes[256];
        const ssize_t count = read(tty, bytes, sizeof bytes);
        if (count <= 0) return;
        replies.append(bytes, static_cast<std::size_t>(count));
    }
}

// The DCS strings of the replies, one after another (ESC P ... ESC \).
template <typename Visit>
static void each_dcs_string(std::string_view replies, Visit visit) {
    for (std::size_t start = replies.find("\x1bP"); start != std::string_view::npos;
         start = replies.find("\x1bP", start + 2)) {
        const std::size_t end = replies.find("\x1b\\", start + 2);
        if (end == std::string_view::npos) return;
        visit(replies.substr(start + 2, end - start - 2));
    }
}

TerminalAnswer direct_colour_answer(std::string_view replies) {
    TerminalAnswer answer = TerminalAnswer::none;
    each_dcs_string(replies, [&](std::string_view body) {
        // XTGETTCAP: 1+r and the name in hex, =value for a string, known.
        if (body.starts_with("1+r524742") || body.starts_with("1+r5463"))
            answer = TerminalAnswer::direct_colour;
        // DECRQSS: 1$r and the SGR in force, with the colour if it was kept.
        if (body.starts_with("1$r") && answer != TerminalAnswer::direct_colour) {
            const bool kept = body.find("38:2:1:2:3") != std::string_view::npos ||
                              body.find("38:2::1:2:3") != std::string_view::npos ||
                              body.find("38;2;1;2;3") != std::string_view::npos;
            answer = kept ? TerminalAnswer::direct_colour : TerminalAnswer::no_direct_colour;
        }
    });
    return answer;
}

std::string bytes_besides_answers(std::string_view replies) {
    std::string kept;
    std::size_t at = 0;
    while (at < replies.size()) {
        if (replies.substr(at).starts_with("\x1bP")) {
            const std::size_t end = replies.find("\x1b\\", at + 2);
            if (end != std::string_view::npos) {
                at = end + 2;
                continue;
            }
        }
        if (const std::size_t length = da1_answer_at(replies, at); length > 0) {
            at += length;
            continue;
        }
        kept += replies[at++];
    }
    return kept;
}

ColourMode colour_mode_asking_terminal(int tty, ColourMode requested, std::string& typed_ahead) {
    if (requested != ColourMode::automatic) return requested;
    std::string replies;
    ask_terminal(tty, DirectColourQuery, TerminalAnswerMs, replies);
    typed_ahead += bytes_besides_answers(replies);
    const char* term = terminal_type();
    return decide_colour_mode(
        requested, {term, terminfo_facts(term), std::getenv("COLORTERM"), direct_colour_answer(replies)});
}
