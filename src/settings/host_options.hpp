// The program's settings from the command line: how the show meets its host
// (the colour mode, a recording, an export in place of the show). Written
// by run/'s command line before anything is shown; read by the devices, the
// terminal output and the recording sinks, which all sit above this folder.
#pragma once

#include <cstdint>

enum class ColourMode { automatic, truecolor, xterm256, ansi16 };

// What an export writes instead of showing the show (korvex-export only).
enum class ExportKind { none, png, gif, cast, pdf };

// How the show draws on the terminal: in text, or in the VGA's pixels as
// kitty's graphics or sixel; `automatic` asks the terminal.
enum class PixelMode { automatic, kitty, sixel, off };

// The paper of --pdf's handout.
enum class PaperSize { a4, letter };

struct HostOptions {
    ColourMode colours;
    const char* record_file;  // asciicast recording, or nullptr
    ExportKind export_kind;
    const char* export_path;  // --png's directory, --gif's, --cast's or --pdf's file
    std::int64_t hold_ms;     // how long each document's screen stands in a GIF or cast
    int font_width;           // 8 or 9 pixels a character column
    PaperSize paper;          // --pdf's pages
    // --pdf's creation date in seconds since 1970 (SOURCE_DATE_EPOCH); -1: now.
    std::int64_t creation_seconds;
    bool pdf_notes;    // --notes: the speaker's notes in --pdf's handout
    PixelMode pixels;  // the show's painter on a terminal
};
// Written by: the command line, before anything is shown. Defined in
// host_options.cpp, the same for every host and program.
extern HostOptions host_options;
constexpr std::int64_t DefaultHoldMs = 3000;
constexpr HostOptions DefaultHostOptions = {
    ColourMode::automatic, nullptr, ExportKind::none, nullptr, DefaultHoldMs, 8, PaperSize::a4, -1, false,
    PixelMode::automatic};
