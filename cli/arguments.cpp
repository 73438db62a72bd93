#include "cli/arguments.h"

#include <charconv>
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "common/message_text.h"
#include "formats/remap.h"
#include "game/lookup_records.h"
#include "game/palette_dat.h"

namespace cli {

namespace {

using common::quoted;

std::string format_name_list() {
    std::string list;
    for (const formats::FormatInfo& info : formats::format_table()) {
        if (!list.empty()) list += ", ";
        list += info.name;
    }
    return list;
}

// An option as written: the word, the option it names, and a value attached to it
// ("--format=gimp", "-fgimp").
struct OptionWord {
    const OptionInfo* info = nullptr;
    std::string_view written;  // "--format" or "-f", for messages
    std::optional<std::string_view> attached;
};

// The option a word beginning with '-' names, or null when it names none. Of two options of one
// name (the palette commands' -f and the swap commands'), the one in `accepted` is found.
OptionWord find_option(std::string_view word, std::uint64_t accepted = ~std::uint64_t{0}) {
    const auto better = [accepted](const OptionInfo* found, const OptionInfo& info) {
        return found == nullptr || (accepted & info.option) != 0;
    };
    OptionWord found;
    if (word.starts_with("--")) {
        std::string_view name = word.substr(2);
        const std::size_t equals = name.find('=');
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
    if (word.size() < 2) return found;
    for (const OptionInfo& info : option_table())
        if (info.short_name != 0 && word[1] == info.short_name && better(found.info, info)) found.info = &info;
    if (word.size() > 2) found.attached = word.substr(2);
    return found;
}

std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A pal number as the words give it, 1 to 255; the problem in plain words, or an empty string.
std::string read_pal_number(std::string_view word, int& number) {
    const std::optional<int> value = whole_number(word);
    if (!value) return "the pal number must be from " + std::to_string(game::lowest_pal_number) + " to " +
                       std::to_string(game::highest_pal_number) + ", not " + quoted(word);
    if (common::Status wrong = game::check_pal_number(*value)) return wrong->reason;
    number = *value;
    return {};
}

struct Parser {
    explicit Parser(const CommandInfo& parsed) : command(parsed) {}

    const CommandInfo& command;
    Invocation invocation;
    std::vector<std::string_view> operands;
    // A --hue waiting for the --on that gives its colours: its degrees and how they were written.
    std::optional<double> pending_hue;
    std::string_view pending_hue_text;

    std::string hue_waits(std::string_view before) const {
        return "--hue " + std::string(pending_hue_text) + " needs its --on A-B " + std::string(before);
    }

    UsageError error(std::string problem) const { return UsageError{std::move(problem), usage_hint(command)}; }

    // Stores the value of one option; a problem in plain words, or an empty string.
    std::string take_value(const OptionWord& word, std::string_view value) {
        switch (word.info->option) {
        case option_output:
            if (value.empty()) return std::string(word.written) + " needs a file name, or - for standard output";
            invocation.output = std::string(value);
            break;
        case option_swap_format:
            if (formats::is_remap_name(value)) {
                invocation.remap = true;
                invocation.format.reset();
                break;
            }
            invocation.remap = false;
            [[fallthrough]];
        case option_format:
        case option_input_format: {
            const std::optional<formats::Format> format = formats::format_by_name(value);
            if (!format)
                return "unknown format " + quoted(value) + " (formats: " + format_name_list() +
                       (word.info->option == option_swap_format ? std::string(", ") + formats::remap_name : "") + ")";
            (word.info->option == option_input_format ? invocation.input_format : invocation.format) = format;
            break;
        }
        case option_from:
        case option_to:
            if (value.empty()) return std::string(word.written) + " needs a file name";
            invocation.game_file = std::string(value);
            break;
        case option_shades:
        case option_translucency: {
            const std::optional<int> number = whole_number(value);
            if (!number) return std::string(word.written) + " needs a whole number, not " + quoted(value);
            (word.info->option == option_shades ? invocation.shades : invocation.translucency_percent) = number;
            break;
        }
        case option_fullbright: {
            const common::Result<tables::Fullbright> list = tables::parse_fullbright(value);
            if (!list) return "--fullbright: " + list.failure().reason;
            invocation.fullbright = *list;
            break;
        }
        case option_match:
            if (common::same_ignoring_case(value, "oklab")) invocation.match = tables::Match::oklab;
            else if (common::same_ignoring_case(value, "rgb")) invocation.match = tables::Match::rgb;
            else return "unknown match " + quoted(value) + " (oklab or rgb)";
            break;
        case option_game:
            invocation.game = game::game_by_name(value);
            if (invocation.game == nullptr)
                return "unknown game " + quoted(value) + " (games: " + game::game_name_list() + ")";
            break;
        case option_palette:
            if (value.empty()) return "--palette needs a palette NAME or a palette file";
            // A palette's name wins over a file of that name, as for show's SOURCE.
            (game::is_palette_name(value) ? invocation.palette : invocation.input) = std::string(value);
            break;
        case option_tile: {
            std::uint32_t number = 0;
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, number);
            if (value.empty() || error != std::errc() || stop != end)
                return "--tile needs a tile number from 0 to 4294967295, not " + quoted(value);
            invocation.tile = number;
            break;
        }
        case option_swap: {
            int number = 0;
            if (std::string problem = read_pal_number(value, number); !problem.empty()) return "--swap: " + problem;
            invocation.swap = number;
            break;
        }
        case option_palette_only: invocation.palette_only = true; break;
        case option_new: invocation.make_new = true; break;
        case option_swaps: invocation.rebuild_swaps = true; break;
        case option_shade: {
            const std::optional<int> number = whole_number(value);
            if (!number || *number < 0 || *number >= game::max_shade_count)
                return "--shade needs a shade from 0 to " + std::to_string(game::max_shade_count - 1) + ", not " +
                       quoted(value);
            invocation.shade = number;
            break;
        }
        case option_start: {
            int number = 0;
            if (std::string problem = read_pal_number(value, number); !problem.empty()) return "--start: " + problem;
            invocation.start_pal = number;
            break;
        }
        case option_map: {
            if (pending_hue) return hue_waits("before --map");
            const common::Result<game::SwapRange> map = tables::parse_colour_map(value);
            if (!map) return "--map: " + map.failure().reason;
            invocation.swap_steps.push_back(tables::SwapStep{tables::SwapStep::Kind::map, *map, {}});
            break;
        }
        case option_hue: {
            if (pending_hue) return hue_waits("before the next --hue");
            const common::Result<double> degrees = tables::parse_hue_degrees(value);
            if (!degrees) return "--hue: " + degrees.failure().reason;
            pending_hue = *degrees;
            pending_hue_text = value;
            break;
        }
        case option_on: {
            if (!pending_hue) return "--on needs a --hue DEG before it, whose colours it gives";
            const common::Result<tables::ColourRange> range = tables::parse_colour_range(value);
            if (!range) return "--on: " + range.failure().reason;
            // The turn takes its place among the steps where its colours are given.
            invocation.swap_steps.push_back(
                tables::SwapStep{tables::SwapStep::Kind::hue, {}, tables::HueTurn{*pending_hue, *range}});
            pending_hue.reset();
            break;
        }
        case option_dry_run: invocation.dry_run = true; break;
        // Help and the version are taken before any value is: they never reach here.
        case option_help:
        case option_version: break;
        }
        return {};
    }

    // Gives the operands their meaning, as the command's table row says, then checks the
    // command's own rule.
    std::string bind_operands() {
        const std::span<const OperandInfo> expected = operands_of(command);
        for (std::size_t i = 0; i < operands.size(); ++i) {
            const std::string_view word = operands[i];
            switch (expected[i].kind) {
            case OperandKind::palette:
                if (!game::is_palette_name(word))
                    return "unknown palette " + quoted(word) + " (names: " + game::all_palette_names() + ")";
                invocation.palette = std::string(word);
                break;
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
            case OperandKind::tile: {
                std::uint32_t number = 0;
                const char* end = word.data() + word.size();
                const auto [stop, error] = std::from_chars(word.data(), end, number);
                if (word.empty() || error != std::errc() || stop != end)
                    return "the tile number " + quoted(word) + " is not a whole number from 0 to 4294967295";
                invocation.tile = number;
                break;
            }
            }
        }
        return command.rule != nullptr ? command.rule(invocation) : std::string();
    }

    ParsedArguments parse(std::span<const std::string_view> words) {
        invocation.command = &command;
        bool options_ended = false;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string_view word = words[i];
            if (options_ended || word == "-" || !word.starts_with("-")) {
                operands.push_back(word);
                continue;
            }
            if (word == "--") {
                options_ended = true;
                continue;
            }
            const OptionWord option = find_option(word, command.options);
            if (option.info != nullptr && option.info->option == option_help && !option.attached) {
                invocation.request = Request::command_help;
                return invocation;
            }
            if (option.info == nullptr || (command.options & option.info->option) == 0)
                return error(std::string(command.name) + " has no option " + std::string(option.written));
            std::string problem;
            if (option.info->value_name == nullptr) {
                if (option.attached) return error(std::string(option.written) + " takes no value");
                problem = take_value(option, {});
            } else if (option.attached) {
                problem = take_value(option, *option.attached);
            } else if (i + 1 < words.size()) {
                problem = take_value(option, words[++i]);
            } else {
                return error(std::string(option.written) + " needs " + option.info->value_name);
            }
            if (!problem.empty()) return error(problem);
        }
        if (pending_hue) return error(hue_waits("after it: the colours it turns"));
        const std::span<const OperandInfo> expected = operands_of(command);
        if (operands.size() < expected.size() && !expected[operands.size()].optional)
            return error(std::string(command.name) + " needs " + expected[operands.size()].name);
        if (operands.size() > expected.size())
            return error("unexpected argument " + quoted(operands[expected.size()]));
        if (std::string problem = bind_operands(); !problem.empty()) return error(problem);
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

std::string folded_usage(std::string_view lead, std::string_view shown_name, const CommandInfo& command) {
    constexpr std::size_t width = 80;
    const std::string line = std::string(lead) + std::string(shown_name) + " " + arguments_usage(command);
    const std::size_t indent = lead.size() + shown_name.size() + 1;
    std::string text;
    std::size_t column = 0;
    std::size_t start = 0;
    while (start < line.size()) {
        // A word runs to the next " [" so that an option and its value stay together.
        std::size_t end = line.find(" [", start + 1);
        if (end == std::string::npos) end = line.size();
        const std::string_view word(line.data() + start, end - start);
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

std::string usage_hint(const CommandInfo& command) {
    constexpr std::size_t width = 80;
    const std::string prefix = std::string("usage: paltrove ") + command.name + " ";
    const std::string all = arguments_usage(command);
    const std::string_view arguments = all;
    if (prefix.size() + arguments.size() <= width) return prefix + all;
    // The operands, then the options as one word and where they are listed.
    const std::string_view operands = arguments.substr(0, arguments.find(" [-"));
    const std::string hint =
        prefix + std::string(operands) + " [OPTIONS] (paltrove " + command.name + " --help lists them)";
    if (hint.size() <= width) return hint;
    return prefix + std::string(operands) + " [OPTIONS] (see paltrove " + command.name + " --help)";
}

std::string program_usage_line() { return "usage: paltrove [COMMAND [ARGUMENTS]] (paltrove --help lists them)"; }

ParsedArguments parse_arguments(std::span<const std::string_view> words) {
    if (words.empty()) return UsageError{"no command given", program_usage_line()};
    const std::string_view first = words[0];
    if (first.starts_with("-") && first != "-") {
        const OptionWord option = find_option(first);
        const bool meta = option.info != nullptr && !option.attached &&
                          (option.info->option == option_help || option.info->option == option_version);
        if (!meta) return UsageError{"unknown option " + quoted(first), program_usage_line()};
        Invocation invocation;
        invocation.request = option.info->option == option_help ? Request::general_help : Request::version;
        return invocation;
    }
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
            invocation.request = Request::group_help;
            return invocation;
        }
        const CommandInfo* command = command_by_name(std::string(first) + " " + std::string(words[1]));
        if (command == nullptr)
            return UsageError{"unknown " + std::string(first) + " command " + quoted(words[1]), usage};
        Parser parser(*command);
        return parser.parse(words.subspan(2));
    }
    const CommandInfo* command = command_by_name(first);
    if (command == nullptr) return UsageError{"unknown command " + quoted(first), program_usage_line()};
    Parser parser(*command);
    return parser.parse(words.subspan(1));
}

}  // namespace cli
