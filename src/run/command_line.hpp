// korvex's command line: its options (korvex-export reads the same ones),
// the help text that lists them, and the record the reading fills.
#pragma once

#include <cstdint>

#include "host/option_reader.hpp"

// The options by name, in the order of the rows of KorvexOptions.
enum KorvexOption {
    HelpOption,
    VersionOption,
    DeckOption,
    WatchOption,
    SeedOption,
    ColoursOption,
    RecordOption,
    HtmlOption,
    TitleOption,
    PngOption,
    GifOption,
    CastOption,
    PdfOption,
    HoldOption,
    FontWidthOption,
    PaperOption,
    ArtOption,
    BaudOption,
    NotesOption,
    ShareOption,
    FollowOption,
    PresenterOption,
    TimeOption,
    ServeOption,
    PublishOption,
    StreamOption,
    PixelsOption,
    KorvexOptionCount
};
extern const OptionRow KorvexOptions[KorvexOptionCount];

extern const char UsageText[];

// What the command line asks for besides the settings it writes into
// host_options and html_show.
struct CommandLine {
    bool help, version;
    bool seed_given;
    std::uint16_t seed;
    int outputs;  // how many of --png, --gif, --cast, --pdf, --html and --record were given
    bool hold_given, font_width_given, paper_given, title_given, notes_given, pixels_given;
    const char* deck;  // --deck's file, or nullptr
    bool art;          // --art: the patterns name art files and packs
    int baud;          // --baud: the bits a second art arrives at; 0 for at once
    bool watch;
    bool audience;  // --serve or --publish: korvex-audience runs beside the show
    int pattern_count;
    const char** patterns;   // in the order given
    bool share;              // --share: others of the same user may join the show
    const char* share_name;  // --share=NAME's, --follow=NAME's or --presenter=NAME's; nullptr: the default
    bool follow, presenter;  // --follow: a mirror of a shared show; --presenter: the speaker's screen
    int minutes;             // --time: the talk's length, 0 when not given
};

// Fills the record (and host_options, html_show); gives 0, or the exit code
// of a usage error, told on standard error.
int read_command_line(int argc, char** argv, CommandLine& line);
