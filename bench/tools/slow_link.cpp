// korvex_slow_link: KORVEX on a pseudo-terminal whose reader takes a fixed
// number of bytes a second, as a slow link would. F7 F7 cycles as in
// measure.sh; for each transition: its running time in the program (from
// the --record file), the time from the key to the last byte the reader
// got, and whether the reader's screen (libvterm) ends exactly as the
// recording's, which holds every frame.
//
// Usage: korvex_slow_link KORVEX [BYTES_PER_SECOND [SEED [CYCLES]]]
//        (defaults 20000, 22, 6; run from anywhere, samples from the source tree)
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dos/dos.hpp"
#include "transitions/transitions.hpp"
#include "vga/utf8.hpp"
#include "vterm_screens.hpp"

namespace {

constexpr int SliceMs = 10;  // the reader takes its share this often

double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The effects the seed chooses, in order: the program's own draw.
std::vector<int> effect_sequence(std::uint16_t seed, int count) {
    seed_random(seed);
    previous_effect = 0;
    std::vector<int> effects;
    while (static_cast<int>(effects.size()) < count) effects.push_back(choose_effect());
    return effects;
}

// An effect's waiting time in milliseconds, from its pace.
int waiting_ms(int effect) { return Effects[effect].waits * Effects[effect].wait_ms; }

struct Reader {
    int master;
    VTerm* vterm;
    long bytes_per_slice;
    long bytes_read;
    double last_byte_s;
};

// Reads at the link's rate for a while, feeding the emulated terminal.
void pump(Reader& reader, double seconds) {
    const double end = now_s() + seconds;
    std::vector<char> buffer(static_cast<std::size_t>(reader.bytes_per_slice));
    while (now_s() < end) {
        const ssize_t count = read(reader.master, buffer.data(), buffer.size());
        if (count > 0) {
            vterm_input_write(reader.vterm, buffer.data(), static_cast<std::size_t>(count));
            reader.bytes_read += count;
            reader.last_byte_s = now_s();
        }
        usleep(SliceMs * 1000);
    }
}

// The output events of an asciicast file from line `first` on (1-based):
// their times and their data, JSON strings decoded.
struct CastEvents {
    std::vector<double> times;
    std::string data;
    int lines;
};

// Decodes the JSON string that starts after the quote at `at`.
std::string json_string(const std::string& line, std::size_t at) {
    std::string out;
    for (std::size_t i = at; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        const char escape = line[++i];
        switch (escape) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            unsigned code = static_cast<unsigned>(std::stoul(line.substr(i + 1, 4), nullptr, 16));
            i += 4;
            if (code >= 0xD800 && code < 0xDC00 && line.compare(i + 1, 2, "\\u") == 0) {
                const unsigned low = static_cast<unsigned>(std::stoul(line.substr(i + 3, 4), nullptr, 16));
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            append_utf8(out, static_cast<char32_t>(code));
            break;
        }
        default:
            out += escape;
        }
    }
    return out;
}

CastEvents read_cast(const std::string& path, int first) {
    CastEvents events{{}, {}, 0};
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        ++events.lines;
        if (events.lines < first || line.empty() || line[0] != '[') continue;
        const std::size_t quote = line.find("\"o\", \"");
        if (quote == std::string::npos) continue;
        events.times.push_back(std::atof(line.c_str() + 1));
        events.data += json_string(line, quote + 6);
    }
    return events;
}

void send(int master, const char* keys) {
    if (write(master, keys, std::strlen(keys)) < 0) std::perror("slow_link: key");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvex_slow_link KORVEX [BYTES_PER_SECOND [SEED [CYCLES]]]\n");
        return 2;
    }
    const long rate = argc > 2 ? std::atol(argv[2]) : 20000;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 22;
    const int cycles = argc > 4 ? std::atoi(argv[4]) : 6;
    char cast_template[] = "/tmp/korvex-slow-link-XXXXXX";
    if (mkdtemp(cast_template) == nullptr) return 2;
    const std::string cast = std::string(cast_template) + "/show.cast";

    winsize size{};
    size.ws_col = ScreenColumns;
    size.ws_row = ScreenRows;
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return 2;
    if (child == 0) {
        if (chdir(KORVEX_SOURCE_DIR) != 0) _exit(2);
        setenv("TERM", "xterm-256color", 1);
        setenv("COLORTERM", "truecolor", 1);
        const std::string seed_option = "--seed=" + std::to_string(seed);
        const std::string record_option = "--record=" + cast;
        execl(argv[1], argv[1], seed_option.c_str(), "--colors=truecolor", record_option.c_str(), "samples/*",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    Reader reader{master, new_vterm_screen(), rate * SliceMs / 1000, 0, 0};

    const std::vector<int> effects = effect_sequence(static_cast<std::uint16_t>(seed), cycles + 1);
    std::printf(
        "KORVEX on a pty read at %ld bytes a second, TERM=xterm-256color, --colors=truecolor --seed=%u\n",
        rate, seed);
    std::printf(
        "  effect  waiting ms  program ms  key to last byte ms  bytes read  cells differing at the end\n");
    pump(reader, 4.0);  // the first picture, its transition and the window
    int worst_differing = 0;
    for (int k = 1; k <= cycles; ++k) {
        send(master, "\x1b[18~");  // F7: the blank screen
        pump(reader, 1.5);
        const int first_line = read_cast(cast, 1).lines + 1;
        const long bytes_before = reader.bytes_read;
        send(master, "\x1b[18~");  // F7 again: the picture with a transition
        const double pressed = now_s();
        pump(reader, waiting_ms(effects[k]) / 1000.0 + 3.0);
        const CastEvents events = read_cast(cast, first_line);
        const double program_ms =
            events.times.empty() ? 0 : 1000 * (events.times.back() - events.times.front());
        // The whole recording replayed: the screen the terminal must end on.
        VTerm* expected = new_vterm_screen();
        const CastEvents all = read_cast(cast, 1);
        vterm_input_write(expected, all.data.data(), all.data.size());
        const int differing = differing_cells(reader.vterm, expected);
        vterm_free(expected);
        if (differing > worst_differing) worst_differing = differing;
        std::printf("  %6d  %10d  %10.1f  %19.1f  %10ld  %d\n", effects[k], waiting_ms(effects[k]),
                    program_ms, 1000 * (reader.last_byte_s - pressed), reader.bytes_read - bytes_before,
                    differing);
        std::fflush(stdout);
    }
    send(master, "\x1b");  // Esc ends the show
    pump(reader, 1.0);
    int status = 0;
    waitpid(child, &status, 0);
    vterm_free(reader.vterm);
    std::remove(cast.c_str());
    rmdir(cast_template);
    return worst_differing == 0 ? 0 : 1;
}
