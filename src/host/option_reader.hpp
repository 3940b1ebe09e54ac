// A program's command line read with getopt_long from a table of its
// options, and the one way a usage error is told. korvex and korvex-convert
// both read theirs here, so the forms they take and the messages they give
// are the same.
#pragma once

#include <getopt.h>

#include <span>
#include <string>
#include <vector>

// One option of a program's table. A new option is a row in its program's
// table and a case in that program's switch over the ids.
struct OptionRow {
    const char* name;             // the long form, --NAME
    char letter;                  // the short form, -L; 0 for none
    const char* value;            // what its value is, for the message when it is missing or empty
                                  // ("a file name"); nullptr for an option that takes none
    int id;                       // the program's own name for it, as its switch knows it
    bool value_optional = false;  // the value only after "=" (--baud or --baud=2400), never the next word
};

// What next_option gives besides the id of an option it read.
constexpr int OptionArgument = -1;  // an argument that is no option (a pattern, a file): in `value`
constexpr int OptionsDone = -2;     // every argument has been read
constexpr int OptionError = -3;     // a usage error, told on standard error unless the pass is quiet

// One pass over a command line. Options may stand anywhere among the other
// arguments, which keep their order, whatever POSIXLY_CORRECT says. A value
// follows "=" or comes as the next argument (--seed=5, --seed 5, -s5, -s 5);
// a long name may be cut to any prefix that only it has; "--" ends the
// options, "-" alone is an argument.
struct OptionPass {
    const char* program;  // the name the messages begin with
    std::span<const OptionRow> rows;
    int argc;
    char** argv;
    bool quiet;           // a usage error is given as OptionError and not told
    const char* value;    // after next_option: the option's value (or nullptr), or the argument
    std::string written;  // after next_option: the option as written ("--seed=5", "-s 5")
    // getopt_long's tables, made from the rows by begin_options.
    std::vector<option> long_options;
    std::string short_options;
    bool options_ended;  // after "--" (or the last option) only arguments are left
};

void begin_options(OptionPass& pass, const char* program, std::span<const OptionRow> rows, int argc,
                   char** argv);
// The id of the next option, or OptionArgument, OptionsDone or OptionError.
// An option whose value is missing or empty is an error.
int next_option(OptionPass& pass);

// Tells a usage error as every program does: "PROGRAM: PROBLEM 'ARGUMENT'"
// (the argument escaped as quoted_name escapes a file name, left out when
// nullptr), then where help is. Gives the exit code of a usage error.
int usage_error(const char* program, const std::string& problem, const char* argument = nullptr);
