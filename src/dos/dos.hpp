// The DOS rules that need no host: path buffers and their parts, the DOS
// wildcard match of file names, and the C library's pseudo-random numbers.
#pragma once

#include <cstddef>
#include <cstdint>

// Every path lives in a buffer of PathLimit bytes: host paths are not held
// to DOS's 79 characters, and nothing longer can be opened anyway.
constexpr std::size_t PathLimit = 4096;

// Splits a path, after leading blanks, into drive ("X:" or empty), directory
// (with its closing separator, `/` or `\`), name and extension (with its
// dot). Each buffer has PathLimit bytes; a missing part is empty.
void split_path(const char* path, char* drive, char* directory, char* name, char* extension);

// Whether a file name matches a DOS pattern, letters compared without case.
bool dos_name_matches(const char* pattern, const char* name);

void seed_random(std::uint16_t seed);
int random15();  // 0 to 32767
