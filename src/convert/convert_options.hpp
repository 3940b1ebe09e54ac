// korvex-convert's command line: its options and the help that lists them.
#pragma once

#include "host/option_reader.hpp"

// The options by name, in the order of their rows. A new option is a name
// here, a row in ConvertOptions, a case in convert_main and a line in ConvertUsage
// (which bash completion reads).
enum ConvertOption {
    HelpOption,
    VersionOption,
    RowOption,
    ColOption,
    SplitOption,
    EncodingOption,
    AnsiOption,
    WindowOption,
    AttrOption,
    BrightOption,
    NoWrapOption,
    ToOption,
    ReplaceOption,
    InfoOption,
    ConvertOptionCount
};
extern const OptionRow ConvertOptions[ConvertOptionCount];

extern const char ConvertUsage[];
