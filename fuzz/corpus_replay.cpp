// A fuzz target's corpus replayed without libFuzzer: each file of the
// directories named is handed to LLVMFuzzerTestOneInput once, so that the
// seeds run in the normal build, under valgrind's memcheck and the sanitizers.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: corpus_replay DIRECTORY...\n", stderr);
        return 2;
    }
    int inputs = 0;
    for (int arg = 1; arg < argc; ++arg) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[arg])) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}
