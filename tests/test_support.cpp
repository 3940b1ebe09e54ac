// Helpers for the tests (see test_support.hpp).
#include "test_support.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "pc/screen.hpp"
#include "run/run.hpp"

// Gives the tests scratch directories, whole runs of the program, and views of the screen it
// leaves. A run happens either as a child process through the shell or inside the test process,
// and both gather its streams in files of a scratch directory that goes away when the helper
// returns. The in-process run leaves its traces in the global script and screen memory, which the
// text helpers then read. Two extractors hand recordings and pages to python3, so they are decoded
// by something other than the program under test.
TempDir::TempDir() {
    char pattern[] = "/tmp/korvex-test-XXXXXX";
    path = mkdtemp(pattern);
}

// Gives the owner full rights on the directory first, since one that a test made read-only could
// not be emptied. Errors go to an ignored code, so nothing is thrown from the destructor.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string file = path + "/" + name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is returned. Directories within the name must already exist.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no particular order; sorting lets a test compare against a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string deb_bytes(const ScreenImage& image, const std::string& header) {
    return header + std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// Cell n counts along the rows and fills bytes 2n and 2n + 1: n = 81, the second cell of the
// second row, lands in bytes 162 and 163.
ScreenImage make_image(const std::function<std::pair<std::uint8_t, std::uint8_t>(int n)>& cell) {
    ScreenImage image;
    for (int n = 0; n < 2000; ++n) {
        const auto [character, attribute] = cell(n);
        image[2 * n] = character;
        image[2 * n + 1] = attribute;
    }
    return image;
}

static std::string read_all(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Within single quotes the shell leaves everything alone but the quote itself, which is closed,
// escaped and reopened: it's becomes 'it'\''s'.
static std::string shell_quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

static std::string read_whole(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::string bytes;
    if (file == nullptr) return bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& arguments) {
    TempDir streams;
    std::string command = shell_quoted(program);
    for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
    command += " </dev/null >" + streams.path + "/out 2>" + streams.path + "/err";
    const int status = std::system(command.c_str());
    // An exit code of -1 stands for a command that did not exit normally. Both files are read
    // before the scratch directory is removed.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_whole(streams.path + "/out"),
            read_whole(streams.path + "/err")};
}

// Skips the header line and joins the text of the "o" events in order. The script sits in a
// single-quoted shell word, so it must contain no single quote itself. A failing script gives an
// empty string.
std::string asciicast_output(const std::string& path) {
    TempDir dir;
    const std::string out = dir.path + "/output";
    const std::string command =
        "python3 -c 'import json, sys\n"
        "events = [json.loads(line) for line in open(sys.argv[1], encoding=\"utf-8\")][1:]\n"
        "open(sys.argv[2], \"wb\").write(\"\".join(e[2] for e in events if e[1] == \"o\").encode())' " +
        shell_quoted(path) + " " + shell_quoted(out);
    if (std::system(command.c_str()) != 0) return "";
    return read_whole(out);
}

// The script writes the decoded data to files named 0, 1, 2 and so on, and the paths to one list.
// A zero byte ends each path there.
std::vector<std::pair<std::string, std::string>> page_show_files(const std::string& page) {
    TempDir dir;
    const std::string command =
        "python3 -c 'import base64, json, os, sys\n"
        "page = open(sys.argv[1], encoding=\"utf-8\").read()\n"
        "start = page.index(\"<script type=\\\"application/json\\\" id=\\\"korvex-show\\\">\")\n"
        "start = page.index(\">\", start) + 1\n"
        "show = json.loads(page[start:page.index(\"</script>\", start)])\n"
        "for n, f in enumerate(show[\"files\"]):\n"
        "    open(os.path.join(sys.argv[2], str(n)), \"wb\").write(base64.b64decode(f[\"data\"]))\n"
        "open(os.path.join(sys.argv[2], \"paths\"), \"w\").write(\"\".join(f[\"path\"] + chr(0) for f in "
        "show[\"files\"]))' " +
        shell_quoted(page) + " " + shell_quoted(dir.path);
    std::vector<std::pair<std::string, std::string>> files;
    if (std::system(command.c_str()) != 0) return files;
    const std::string paths = read_whole(dir.path + "/paths");
    std::size_t at = 0;
    // The nth path belongs to the file named n: a list of "a", zero, "b", zero pairs a with file 0
    // and b with file 1.
    for (int n = 0; at < paths.size(); ++n) {
        const std::size_t end = paths.find('\0', at);
        files.emplace_back(paths.substr(at, end - at), read_whole(dir.path + "/" + std::to_string(n)));
        at = end + 1;
    }
    return files;
}

RunResult run_korvex(const std::vector<std::string>& arguments, const std::string& input, ShowStart start) {
    TempDir streams;
    const std::string in_file = streams.write("in", input);
    const std::string out_file = streams.path + "/out";
    const std::string err_file = streams.path + "/err";

    std::vector<std::string> words = {"korvex"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not grow or change from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // Text still buffered belongs to the test's own output; unflushed, it would end up in the
    // run's files.
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = dup(STDOUT_FILENO);
    const int saved_err = dup(STDERR_FILENO);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out);
    close(err);
    if (std::freopen(in_file.c_str(), "r", stdin) == nullptr) std::abort();

    RunResult result{};
    try {
        result.exit_code = korvex_main(static_cast<int>(words.size()), argv.data(), start);
    } catch (...) {
        // The descriptors are put back before the exception travels on, so that whatever reports
        // it writes to the real streams.
        std::fflush(stderr);
        dup2(saved_out, STDOUT_FILENO);
        dup2(saved_err, STDERR_FILENO);
        close(saved_out);
        close(saved_err);
        throw;
    }
    // A run ended by Esc keeps its line table, which the program's exit
    // would free; free it here, so that the next test starts without one.
    release_line_table();
    // Flushed while the descriptors still lead to the files; after the switch back the run's last
    // output would miss them.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, STDOUT_FILENO);
    dup2(saved_err, STDERR_FILENO);
    close(saved_out);
    close(saved_err);
    if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
    result.out = read_all(out_file);
    result.err = read_all(err_file);
    return result;
}

std::string console_text() {
    std::string text;
    for (const ConsoleWrite& write : script.console_writes) text += write.text;
    return text;
}

std::string shown_row(int row) {
    if (script.frames.empty()) return std::string(80, '?');
    return script_row_text(script.frames.back(), row);
}

// Rows count from 1, columns from 0, at 160 bytes a row: row 2, column 3 reads byte 166.
// Attributes are passed over.
std::string screen_row(int row) {
    std::string text;
    for (int column = 0; column < 80; ++column) {
        text += static_cast<char>(screen_memory.cells[(row - 1) * 160 + column * 2]);
    }
    return text;
}

// To be called before the code under test; guards_intact compares with these same two values, so
// both functions must change together.
void fill_guards() {
    std::memset(screen_memory.guard_before, 0xA5, sizeof screen_memory.guard_before);
    std::memset(screen_memory.guard_after, 0x5A, sizeof screen_memory.guard_after);
}

bool guards_intact() {
    for (std::uint8_t byte : screen_memory.guard_before)
        if (byte != 0xA5) return false;
    for (std::uint8_t byte : screen_memory.guard_after)
        if (byte != 0x5A) return false;
    return true;
}

// Collects the byte just ahead of each repeat sequence, ESC [ digits b: "A", ESC, "[5b" gives A.
// The scan starts at 1 because a sequence at the very start has no byte before it. Other
// sequences, such as ESC [31m, are skipped.
std::vector<unsigned char> bytes_before_repeats(const std::string& sent) {
    std::vector<unsigned char> before;
    for (std::size_t at = 1; at + 1 < sent.size(); ++at) {
        if (sent[at] != '\x1b' || sent[at + 1] != '[') continue;
        std::size_t end = at + 2;
        while (end < sent.size() && sent[end] >= '0' && sent[end] <= '9') ++end;
        if (end == sent.size() || sent[end] != 'b') continue;
        before.push_back(static_cast<unsigned char>(sent[at - 1]));
    }
    return before;
}

ScreenFrame blank_frame() {
    ScreenFrame frame{};
    for (int cell = 0; cell < ScreenCells; ++cell) {
        frame.cells[cell * 2] = ' ';
        frame.cells[cell * 2 + 1] = 0x07;
    }
    frame.blink_mode = 1;
    frame.cursor_column = frame.cursor_row = 1;
    return frame;
}

// The generator's sequence is fixed by the standard, so a seed gives the same cells on every run.
// Blink mode and cursor stay as in the blank frame.
ScreenFrame random_frame(unsigned seed) {
    std::mt19937 random(seed);
    ScreenFrame frame = blank_frame();
    for (int i = 0; i < ScreenBytes; ++i) frame.cells[i] = static_cast<std::uint8_t>(random());
    return frame;
}
