// The commands of the command line as one table: their names, usage lines, help texts, the
// options and operands each takes, and the function that carries each out. The parser, the
// help texts and the dispatcher all work from this table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "cli/invocation.h"

namespace cli {

// Where a command writes what it shows, and what that output is.
struct Console {
    std::FILE* out;
    bool out_is_terminal;
    bool colour_allowed;  // NO_COLOR is not set
    bool true_colour;     // COLORTERM is truecolor or 24bit
};

// A command that failed: the file it concerns (or what stands in for one) and the reason in
// plain words, printed as "paltrove: FILE: reason".
struct Failure {
    std::string file;
    std::string reason;
};
using Result = std::optional<Failure>;

using Handler = Result (*)(const Invocation&, const Console&);

enum class CommandId : std::uint8_t { extract, update, convert, show, list, tables };

// The options, as bits of a command's set.
enum Option : unsigned {
    option_output = 1u << 0,
    option_format = 1u << 1,
    option_input_format = 1u << 2,
    option_from = 1u << 3,
    option_to = 1u << 4,
    option_palette_only = 1u << 5,
    option_shades = 1u << 6,
    option_translucency = 1u << 7,
    option_fullbright = 1u << 8,
    option_match = 1u << 9,
};

struct OptionInfo {
    Option option;
    const char* long_name;   // without the dashes
    char short_name;         // 0 for none
    const char* value_name;  // null for an option that takes no value
    const char* help;        // one line for the help texts
};

std::span<const OptionInfo> option_table();

struct CommandInfo {
    CommandId id;
    const char* name;
    const char* arguments;    // the usage line after the name
    const char* summary;      // one line for the general help
    const char* description;  // the paragraph of the command's own help
    unsigned options;         // the Option bits it takes
    int min_operands;
    int max_operands;
    Handler handler;
};

std::span<const CommandInfo> command_table();

// The command of this name (exactly as written: commands are lower case).
const CommandInfo* command_by_name(std::string_view name);

// The handlers, one file each.
Result run_extract(const Invocation& invocation, const Console& console);
Result run_update(const Invocation& invocation, const Console& console);
Result run_convert(const Invocation& invocation, const Console& console);
Result run_show(const Invocation& invocation, const Console& console);
Result run_list(const Invocation& invocation, const Console& console);
Result run_tables(const Invocation& invocation, const Console& console);

}  // namespace cli
