// What the fuzz targets share, apart from the headers that cannot meet in
// one file (korvex-convert's convert.hpp and the core's files.hpp each name
// the screen's size in their own way).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Aborts, so that libFuzzer keeps the input, unless the condition holds.
void check(bool condition);

// The bytes as the process's one scratch file, held in memory (no disk in
// the loop, nothing left behind): its name, for the loaders that open files.
const char* scratch_file(const void* data, std::size_t size);

// A text document as korvex's own loader reads it: its seven header numbers
// and its entries (the lines padded to the window, then blank rows to fill
// a window).
struct ReadDocument {
    bool loaded;
    int header[7];
    std::vector<std::string> entries;
};
ReadDocument read_back_document(const std::string& det);
