// Run control: the document list, the document loop, the console set-up
// and the three endings.
#pragma once

#include <cstdint>

#include "pc/console.hpp"

constexpr int DocumentSlots = 60;

// Written by: collect_documents (the list and its count), the document loop
// and the viewer's F5 (current_document), the document loop and F10
// (blink_enabled), select_video_buffer (VideoBuffer).
extern char DocumentList[DocumentSlots][PathLimit];
extern std::int16_t document_count;
extern std::int16_t current_document;
extern std::uint8_t blink_enabled;
extern std::uint8_t* VideoBuffer;

// The whole program on the linked device; gives its exit code.
int korvex_main(int argc, char** argv);

void build_path(char* destination, const char* source, const char* extension);
bool prompt_for_pattern(char* buffer);  // false when input ends first
void select_video_buffer();
void restore_console();
void collect_documents(const char* pattern);

// The three endings; each gives the exit code.
int end_no_file();
int end_by_escape();
int end_normally();
