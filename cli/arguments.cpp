/*
 * Turns the words of a command line into an Invocation or a UsageError, and composes the usage
 * texts that such errors carry. parse_arguments decides by the first word: a leading option, help,
 * a command group or a plain command. For the last two, a Parser bound to the command's table row
 * goes through the remaining words. It reads options as it meets them but only collects operands,
 * which get their meaning once the whole line has been seen. The option and command tables drive
 * parsing, usage lines and spelling suggestions alike, so these stay in step.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "cli/option_values.h"
#include "common/message_text.h"
#include "common/spelling.h"
#include "game/games.h"

namespace cli {

namespace {

using common::quoted;

// The word that asks for help as a command does: "paltrove help extract".
constexpr std::string_view help_word = "help";

// An option as written: the word, the option it names, and a value attached to it
// ("--format=gimp", "-fgimp").
struct OptionWord {
    // Null when the word names no option; `written` is filled in even then, so the error can quote
    // it.
    const OptionInfo* info = nullptr;
    std::string_view written;  // "--format" or "-f", for messages
    // Absent and empty differ: "--format=" attaches an empty value, while "--format" attaches none
    // and lets the parser take the next word.
    std::optional<std::string_view> attached;
};

// The option a word beginning with '-' names, or null when it names none. Of two options of one
// name (the palette commands' -f and the swap commands'), the one in `accepted` is found.
OptionWord find_option(std::string_view word, std::uint64_t accepted = ~std::uint64_t{0}) {
    // The first option of a name is taken whatever its mask, and a later one replaces it only if
    // accepted. The result can therefore be an option the command does not have, and the caller
    // must test the mask itself, as parse does.
    const auto better = [accepted](const OptionInfo* found, const OptionInfo& info) {
        return found == nullptr || (accepted & info.option) != 0;
    };
    OptionWord found;
    if (word.starts_with("--")) {
        std::string_view name = word.substr(2);
        const std::size_t equals = name.find('=');
        // Splits at the first '=', so a value may contain further ones. "--format=gimp" gives the
        // name "format", the value "gimp" and `written` as the first 2 + 6 characters.
        if (equals != std::string_view::npos) {
            found.attached = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        found.written = word.substr(0, 2 + name.size());
        for (const OptionInfo& info : option_table())
            if (name == info.long_name && better(found.info, info)) found.info = &info;
        return found;
    }
    found.written = word.substr(0, 2);
    // A lone "-" or an empty word has no letter to look up.
    if (word.size() < 2) return found;
    for (const OptionInfo& info : option_table())
        if (info.short_name != 0 && word[1] == info.short_name && better(found.info, info)) found.info = &info;
    // Everything after the letter is its value, so short options cannot be bundled: "-ab" is -a
    // with the value "b".
    if (word.size() > 2) found.attached = word.substr(2);
    return found;
}

// The word of `known` that `word` was likely meant to be, or an empty string.
std::string meant_word(std::string_view word, const std::vector<std::string_view>& known) {
    const std::optional<std::string_view> nearest = common::nearest_spelling(word, known);
    return nearest ? std::string(*nearest) : std::string();
}

// The commands' first words, each once: "extract", ..., "swap", "tile"; and help.
std::vector<std::string_view> command_words() {
    std::vector<std::string_view> words;
    for (const CommandInfo& command : command_table()) {
        const std::string_view name = command.name;
        // Without a space, find gives npos and substr keeps the whole name. The commands of one
        // group share their first word, hence the search for duplicates.
        const std::string_view word = name.substr(0, name.find(' '));
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    }
    words.push_back(help_word);
    return words;
}

// The second words of a group's commands: "list", "show", ... of swap.
std::vector<std::string_view> group_words(std::string_view group) {
    std::vector<std::string_view> words;
    for (const CommandInfo& command : command_table()) {
        const std::string_view name = command.name;
        // The space after the group's name must match too, or a group would also claim commands
        // whose first word merely begins with its name. The size test comes first so that the
        // index is in range.
        if (name.size() > group.size() && name.starts_with(group) && name[group.size()] == ' ')
            words.push_back(name.substr(group.size() + 1));
    }
    return words;
}

// The long names of the options in `options`, and --help.
std::vector<std::string_view> option_words(std::uint64_t options) {
    // Help is added to the mask so that a misspelt --help gets a suggestion even if the command's
    // own mask lacks it.
    std::vector<std::string_view> words;
    for (const OptionInfo& info : option_table())
        if (((options | option_help) & info.option) != 0) words.push_back(info.long_name);
    return words;
}

// Parses the words after one command's name; made for a single call of parse. `invocation` refers
// into `state`, so `state` must stay declared above it, and a copied Parser would still write to
// the original's state.
struct Parser {
    explicit Parser(const CommandInfo& parsed) : command(parsed) {}

    const CommandInfo& command;
    OptionState state;
    Invocation& invocation = state.invocation;
    std::vector<std::string_view> operands;

    // Attaches the usage hint of this command, so callers supply only the problem.
    UsageError error(std::string problem) const { return UsageError{std::move(problem), usage_hint(command)}; }

    // Gives the operands their meaning, as the command's table row says, then checks the
    // command's own rule.
    std::string bind_operands() {
        // Returns an empty string on success, otherwise the first problem found. It indexes the
        // expected operands by position, so parse must already have rejected surplus ones.
        const std::span<const OperandInfo> expected = operands_of(command);
        for (std::size_t i = 0; i < operands.size(); ++i) {
            const std::string_view word = operands[i];
            switch (expected[i].kind) {
            // Whether NAME is one of the game's palettes is known once the game is: the
            // dispatcher checks it (unknown_palette_name).
            case OperandKind::palette: invocation.palette = std::string(word); break;
            // Whether the word is a palette name decides which field is filled; the other keeps
            // its earlier value.
            case OperandKind::source:
                // A palette's name wins over a file of that name, which ./water still reaches.
                (game::is_palette_name(word) ? invocation.palette : invocation.input) = std::string(word);
                break;
            case OperandKind::second_source:
                (game::is_palette_name(word) ? invocation.second_palette : invocation.second_input) = std::string(word);
                break;
            case OperandKind::input: invocation.input = std::string(word); break;
            case OperandKind::output: invocation.output = std::string(word); break;
            case OperandKind::pal:
                if (std::string problem = read_pal_number(word, invocation.pal); !problem.empty()) return problem;
                break;
            case OperandKind::tiles: {
                std::uint32_t first = 0;
                std::uint32_t last = 0;
                if (std::string problem = read_tile_range(word, first, last); !problem.empty()) return problem;
                invocation.tile = first;
                // `last_tile` is set only when a range was written, so "7" and "7-7" remain
                // distinguishable: both set `tile` to 7, but only the second sets `last_tile`.
                if (word.find('-') != std::string_view::npos) invocation.last_tile = last;
                break;
            }
            case OperandKind::tile: {
                std::uint32_t number = 0;
                const char* end = word.data() + word.size();
                const auto [stop, error] = std::from_chars(word.data(), end, number);
                // from_chars takes no sign or leading space for an unsigned type. Comparing `stop`
                // with the end refuses "12a", and the error code refuses 4294967296, which does
                // not fit in 32 bits.
                if (word.empty() || error != std::errc() || stop != end)
                    return "the tile number " + quoted(word) + " is not a whole number from 0 to 4294967295";
                invocation.tile = number;
                break;
            }
            }
        }
        // The rule runs last because it judges options and operands together; a null rule means
        // the command has none.
        return command.rule != nullptr ? command.rule(invocation) : std::string();
    }

    ParsedArguments parse(std::span<const std::string_view> words) {
        invocation.command = &command;
        bool options_ended = false;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string_view word = words[i];
            // A lone "-" counts as an operand. After "--" so does everything else, which is how an
            // operand that begins with a dash can be given.
            if (options_ended || word == "-" || !word.starts_with("-")) {
                operands.push_back(word);
                continue;
            }
            if (word == "--") {
                options_ended = true;
                continue;
            }
            const OptionWord option = find_option(word, command.options);
            // Help returns at once, so mistakes further along the line do not matter, while one
            // before it has already been reported.
            if (option.info != nullptr && option.info->option == option_help && !option.attached) {
                invocation.request = Request::command_help;
                return invocation;
            }
            if (option.info == nullptr || (command.options & option.info->option) == 0) {
                UsageError unknown = error(std::string(command.name) + " has no option " + std::string(option.written));
                // Only long names get a suggestion, drawn from the options this command accepts.
                if (option.written.starts_with("--")) {
                    const std::string meant = meant_word(option.written.substr(2), option_words(command.options));
                    if (!meant.empty()) unknown.meant = "--" + meant;
                }
                return unknown;
            }
            std::string problem;
            // A null value_name marks an option that takes no value; its reader is called with an
            // empty one.
            if (option.info->value_name == nullptr) {
                if (option.attached) return error(std::string(option.written) + " takes no value");
                problem = option.info->read(state, option.written, {});
            } else if (option.attached) {
                problem = option.info->read(state, option.written, *option.attached);
            } else if (i + 1 < words.size()) {
                // The next word is taken as the value even if it begins with a dash, and ++i keeps
                // the loop from reading it again as an option or operand.
                problem = option.info->read(state, option.written, words[++i]);
            } else {
                return error(std::string(option.written) + " needs " + option.info->value_name);
            }
            if (!problem.empty()) return error(problem);
        }
        // This can be judged only after the last word, since a later option may still supply what
        // the hue waits for.
        if (state.pending_hue) return error(state.hue_waits("after it: the colours it turns"));
        const std::span<const OperandInfo> expected = operands_of(command);
        // Checking just the first missing operand is enough as long as the table lists required
        // operands before optional ones. With two expected and one given, it is expected[1] that
        // gets named.
        if (operands.size() < expected.size() && !expected[operands.size()].optional)
            return error(std::string(command.name) + " needs " + expected[operands.size()].name);
        // Must come before bind_operands, which would otherwise index past the expected operands.
        if (operands.size() > expected.size())
            return error("unexpected argument " + quoted(operands[expected.size()]));
        if (std::string problem = bind_operands(); !problem.empty()) return error(problem);
        if (!invocation.mod.empty() && !invocation.game_file.empty())
            return error("--mod and --from or --to both say where the game's files are; give one");
        return invocation;
    }
};

}  // namespace

// Its operands, then an item for each of its options in the option table's order.
std::string arguments_usage(const CommandInfo& command) {
    std::string usage;
    const auto add = [&usage](const std::string& item) { usage += (usage.empty() ? "" : " ") + item; };
    for (const OperandInfo& operand : operands_of(command))
        add(operand.optional ? std::string("[") + operand.name + "]" : std::string(operand.name));
    for (const OptionInfo& info : option_table()) {
        if ((command.options & info.option) == 0) continue;
        // A null usage_item means the item is built from the table, such as "[-f FORMAT]", with
        // the short name preferred. An empty string keeps the option out of the usage line, and
        // other text is used as it stands.
        if (info.usage_item != nullptr) {
            if (*info.usage_item != '\0') add(info.usage_item);
            continue;
        }
        std::string item = info.short_name != 0 ? std::string("-") + info.short_name : std::string("--") + info.long_name;
        if (info.value_name != nullptr) item += std::string(" ") + info.value_name;
        add("[" + item + "]");
    }
    return usage;
}

std::string folded_usage(std::string_view lead, const CommandInfo& command) {
    return folded_usage(lead, command.name, command);
}

// Here the name shown may differ from the command's own; the arguments still come from `command`.
std::string folded_usage(std::string_view lead, std::string_view shown_name, const CommandInfo& command) {
    constexpr std::size_t width = 80;
    const std::string line = std::string(lead) + std::string(shown_name) + " " + arguments_usage(command);
    // The column where the arguments begin. With the lead "usage: paltrove " (16 characters) and
    // the name "extract" (7), it is 16 + 7 + 1 = 24.
    const std::size_t indent = lead.size() + shown_name.size() + 1;
    std::string text;
    std::size_t column = 0;
    std::size_t start = 0;
    // Each piece after the first starts at the space before its bracket. The search therefore
    // begins at start + 1, or it would find that same space and never advance.
    while (start < line.size()) {
        // A word runs to the next " [" so that an option and its value stay together.
        std::size_t end = line.find(" [", start + 1);
        if (end == std::string::npos) end = line.size();
        const std::string_view word(line.data() + start, end - start);
        // Folds only when something already stands after the indent, so an item too long for the
        // width goes on a line of its own. The new line gets one space less than the indent
        // because the piece brings its own.
        if (column > indent && column + word.size() > width) {
            text += "\n" + std::string(indent - 1, ' ');
            column = indent - 1;
        }
        text += word;
        column += word.size();
        start = end;
    }
    return text;
}

std::string usage_line(const CommandInfo& command) { return folded_usage("usage: paltrove ", command); }

// Tries three forms in turn: the full usage, the operands with "[OPTIONS]" and where they are
// listed, then a shorter wording of that pointer. The last is returned whatever its length.
std::string usage_hint(const CommandInfo& command) {
    constexpr std::size_t width = 80;
    const std::string prefix = std::string("usage: paltrove ") + command.name + " ";
    const std::string all = arguments_usage(command);
    const std::string_view arguments = all;
    if (prefix.size() + arguments.size() <= width) return prefix + all;
    // The operands (a command may have none: its options come first), then the options as one
    // word and where they are listed.
    const std::size_t options_start = arguments.starts_with("[-") ? 0 : arguments.find(" [-");
    // Options are recognised by "[-", so an optional operand in brackets stays with the operands.
    const std::string operands(arguments.substr(0, options_start));
    const std::string lead = prefix + (operands.empty() ? "" : operands + " ") + "[OPTIONS]";
    const std::string hint = lead + " (paltrove " + command.name + " --help lists them)";
    if (hint.size() <= width) return hint;
    return lead + " (see paltrove " + command.name + " --help)";
}

std::string program_usage_line() { return "usage: paltrove [COMMAND [ARGUMENTS]] (paltrove --help lists them)"; }

// Empty when there is no suggestion, so the caller can tell whether there is anything to add.
std::string did_you_mean(const UsageError& error) {
    return error.meant.empty() ? std::string() : "did you mean " + error.meant + "?";
}

namespace {

// The command a group's second word names, or the problem with that word.
std::variant<const CommandInfo*, UsageError> group_command(std::string_view group, std::string_view word) {
    // Commands in a group are stored under their full two-word name, such as "swap list".
    if (const CommandInfo* command = command_by_name(std::string(group) + " " + std::string(word))) return command;
    const std::string usage = "usage: paltrove " + std::string(group) + " COMMAND [ARGUMENTS] (paltrove " +
                              std::string(group) + " --help lists them)";
    const std::string meant = meant_word(word, group_words(group));
    // The suggestion includes the group, so it can be typed as shown: "swap lst" leads to "swap
    // list". With no near match it stays empty.
    return UsageError{"unknown " + std::string(group) + " command " + quoted(word), usage,
                      meant.empty() ? meant : std::string(group) + " " + meant};
}

UsageError unknown_command(std::string_view word) {
    return UsageError{"unknown command " + quoted(word), program_usage_line(), meant_word(word, command_words())};
}

// "help", "help COMMAND", "help GROUP" and "help GROUP COMMAND": the help --help gives.
ParsedArguments help_request(std::span<const std::string_view> words) {
    Invocation invocation;
    invocation.request = Request::general_help;
    const std::string_view first = words.empty() ? std::string_view() : words[0];
    // "help --help" asks for the same.
    const OptionWord option = find_option(first);
    // An empty list must be tested first, as `first` is then only an empty placeholder.
    if (words.empty() || (first.starts_with("-") && option.info != nullptr && option.info->option == option_help &&
                          !option.attached && words.size() == 1))
        return invocation;
    // Counts the words already understood; the first one beyond them is reported as unexpected
    // below.
    std::size_t used = 1;
    if (is_command_group(first)) {
        invocation.group = std::string(first);
        invocation.request = Request::group_help;
        if (words.size() > 1) {
            const auto command = group_command(first, words[1]);
            if (const UsageError* error = std::get_if<UsageError>(&command)) return *error;
            // With a second word the request is for that one command, so the group set above is
            // withdrawn.
            invocation.group.clear();
            invocation.command = std::get<const CommandInfo*>(command);
            invocation.request = Request::command_help;
            used = 2;
        }
    } else {
        invocation.command = command_by_name(first);
        if (invocation.command == nullptr) return unknown_command(first);
        invocation.request = Request::command_help;
    }
    if (words.size() > used)
        return UsageError{"unexpected argument " + quoted(words[used]), "usage: paltrove help [COMMAND]"};
    return invocation;
}

}  // namespace

ParsedArguments parse_arguments(std::span<const std::string_view> words) {
    if (words.empty()) return UsageError{"no command given", program_usage_line()};
    const std::string_view first = words[0];
    // Before a command only help and version are accepted, without an attached value, and the
    // words after them are not examined. A lone "-" passes on and is reported as an unknown
    // command.
    if (first.starts_with("-") && first != "-") {
        const OptionWord option = find_option(first);
        const bool meta = option.info != nullptr && !option.attached &&
                          (option.info->option == option_help || option.info->option == option_version);
        if (!meta) return UsageError{"unknown option " + quoted(first), program_usage_line()};
        Invocation invocation;
        invocation.request = option.info->option == option_help ? Request::general_help : Request::version;
        return invocation;
    }
    if (first == help_word) return help_request(words.subspan(1));
    if (is_command_group(first)) {
        // A group's own commands come second: "swap list".
        const std::string usage = "usage: paltrove " + std::string(first) + " COMMAND [ARGUMENTS] (paltrove " +
                                  std::string(first) + " --help lists them)";
        Invocation invocation;
        invocation.group = std::string(first);
        if (words.size() < 2) return UsageError{std::string(first) + " needs a COMMAND", usage};
        const OptionWord option = find_option(words[1]);
        if (words[1].size() > 1 && words[1].starts_with("-") && option.info != nullptr &&
            option.info->option == option_help) {
            // Any other option in this place goes on to group_command and is reported as an
            // unknown command of the group.
            invocation.request = Request::group_help;
            return invocation;
        }
        const auto command = group_command(first, words[1]);
        if (const UsageError* error = std::get_if<UsageError>(&command)) return *error;
        Parser parser(*std::get<const CommandInfo*>(command));
        // Skips both words of the command's name; a plain command below skips one.
        return parser.parse(words.subspan(2));
    }
    const CommandInfo* command = command_by_name(first);
    if (command == nullptr) return unknown_command(first);
    Parser parser(*command);
    return parser.parse(words.subspan(1));
}

}  // namespace cli
