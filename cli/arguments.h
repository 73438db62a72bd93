// The argument parser: the words after the program's name in, an Invocation or a usage error
// out. It opens no file and keeps no state, so any list of words can be given to it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/invocation.h"

namespace cli {

// What is wrong with the words, and the usage line to show with it (the command's, or the
// program's when no command was recognised); for a word that looks mistyped, the word it was
// likely meant to be ("extract" for "extarct"), shown as "did you mean extract?".
struct UsageError {
    std::string problem;
    std::string usage;
    std::string meant = {};
};

// "did you mean extract?" for an error whose `meant` is "extract"; empty for one without.
std::string did_you_mean(const UsageError& error);

using ParsedArguments = std::variant<Invocation, UsageError>;

// The words after the program's name. "help [COMMAND]" is the same as "[COMMAND] --help".
ParsedArguments parse_arguments(std::span<const std::string_view> words);

// A command's operands and options as its usage shows them: "NAME [-o OUT] [-f FORMAT] [--from FILE]".
std::string arguments_usage(const CommandInfo& command);

// `lead` and the command's name and arguments_usage, folded before an option that would pass
// column 80 and continued under the first argument.
std::string folded_usage(std::string_view lead, const CommandInfo& command);
// The same with the command's name shown as `shown_name`: a group's help shows its commands'
// own words ("list", not "swap list").
std::string folded_usage(std::string_view lead, std::string_view shown_name, const CommandInfo& command);

// "usage: paltrove extract NAME [-o OUT] [-f FORMAT] [--from FILE]", folded before an option that
// would pass column 80 and continued under the first argument, as the usage of tables is longer
// than a terminal line. Shown at the top of the command's help.
std::string usage_line(const CommandInfo& command);
// The one line shown under a usage error: the usage line where it fits 80 columns, else the
// operands and "[OPTIONS]" with a pointer to the command's help.
std::string usage_hint(const CommandInfo& command);
// The program's own usage line, for a problem before any command.
std::string program_usage_line();

}  // namespace cli
