// The command-line reader: getopt_long in its in-order mode over the tables
// made from a program's rows, and the messages of every usage error it
// finds (unknown, ambiguous, a value missing, empty or not taken).
#include "host/option_reader.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/exit_codes.hpp"
#include "host/host.hpp"

// getopt_long's value for a row without a letter: past every letter.
constexpr int RowBase = 256;

int usage_error(const char* program, const std::string& problem, const char* argument) {
    std::string line = std::string(program) + ": " + problem;
    if (argument != nullptr) {
        // The argument stands in quotes, or in its escaped $'...' form when
        // it holds bytes that must not reach the terminal as they are.
        const std::string quoted = quoted_name(argument);
        line += quoted == argument ? " '" + quoted + "'" : " " + quoted;
    }
    std::fprintf(stderr, "%s\nTry '%s --help' for more information.\n", line.c_str(), program);
    return ExitUsage;
}

void begin_options(OptionPass& pass, const char* program, std::span<const OptionRow> rows, int argc,
                   char** argv) {
    pass.program = program;
    pass.rows = rows;
    pass.argc = argc;
    pass.argv = argv;
    pass.quiet = false;
    pass.value = nullptr;
    pass.written.clear();
    pass.options_ended = false;
    // "-": arguments come back in order as 1; ":": a missing value is told apart.
    pass.short_options = "-:";
    pass.long_options.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const OptionRow& row = rows[i];
        const int val = row.letter != 0 ? row.letter : RowBase + static_cast<int>(i);
        pass.long_options.push_back({row.name,
                                     row.value == nullptr ? no_argument
                                     : row.value_optional ? optional_argument
                                                          : required_argument,
                                     nullptr, val});
        if (row.letter != 0) {
            pass.short_options += row.letter;
            if (row.value != nullptr) pass.short_options += ':';
        }
    }
    pass.long_options.push_back({nullptr, 0, nullptr, 0});
    optind = 0;  // a new scan from the first argument, getopt's own state reset
    opterr = 0;  // the messages are ours
}

static const OptionRow* row_of(const OptionPass& pass, int val) {
    if (val >= RowBase) return &pass.rows[static_cast<std::size_t>(val - RowBase)];
    for (const OptionRow& row : pass.rows)
        if (row.letter == val) return &row;
    return nullptr;
}

static int fail(const OptionPass& pass, const std::string& problem, const char* argument = nullptr) {
    if (!pass.quiet) usage_error(pass.program, problem, argument);
    return OptionError;
}

// What was wrong with the long option `element` that getopt_long refused.
static int long_option_failure(const OptionPass& pass, const char* element) {
    const std::string_view written = element + 2;
    const std::string_view name = written.substr(0, written.find('='));
    std::vector<const OptionRow*> matches;
    // "--=VALUE" names no option at all, not every one.
    for (const OptionRow& row : name.empty() ? std::span<const OptionRow>{} : pass.rows) {
        const std::string_view candidate = row.name;
        if (candidate == name) {
            matches.assign(1, &row);
            break;
        }
        if (candidate.substr(0, name.size()) == name) matches.push_back(&row);
    }
    if (matches.size() == 1 && matches[0]->value == nullptr && written.find('=') != std::string_view::npos)
        return fail(pass, "--" + std::string(matches[0]->name) + " takes no value:", element);
    if (matches.size() > 1) {
        std::string names;
        for (const OptionRow* row : matches)
            names += (names.empty() ? "--" : ", --") + std::string(row->name);
        return fail(pass, "ambiguous option (" + names + "):", element);
    }
    return fail(pass, "unknown option", element);
}

static bool points_into(const char* text, const char* element) {
    return text >= element && text <= element + std::strlen(element);
}

int next_option(OptionPass& pass) {
    pass.value = nullptr;
    pass.written.clear();
    if (pass.options_ended) {
        if (optind >= pass.argc) return OptionsDone;
        pass.value = pass.argv[optind++];
        return OptionArgument;
    }
    // getopt_long moves on from an argument only once it is read to its end,
    // so the one it reads now is the one at optind.
    const int at = optind == 0 ? 1 : optind;
    const int got =
        getopt_long(pass.argc, pass.argv, pass.short_options.c_str(), pass.long_options.data(), nullptr);
    if (got == -1) {
        // "--" or the last argument: what is left (after "--") are arguments.
        pass.options_ended = true;
        return next_option(pass);
    }
    if (got == 1) {
        pass.value = optarg;
        return OptionArgument;
    }
    const char* element = pass.argv[at];
    const bool long_form = std::strncmp(element, "--", 2) == 0;
    if (got == '?') {
        if (long_form) return long_option_failure(pass, element);
        const char letter[] = {'-', static_cast<char>(optopt), '\0'};
        return fail(pass, "unknown option", letter);
    }
    const OptionRow& row = *row_of(pass, got == ':' ? optopt : got);
    const std::string name = long_form ? "--" + std::string(row.name) : "-" + std::string(1, row.letter);
    if (got == ':' || (row.value != nullptr && (optarg == nullptr ? !row.value_optional : optarg[0] == '\0')))
        return fail(pass, name + " needs " + row.value);
    pass.value = optarg;
    if (optarg == nullptr)
        pass.written = name;
    else if (points_into(optarg, element))
        pass.written = element;
    else
        pass.written = (long_form ? std::string(element) : name) + " " + optarg;
    return row.id;
}
