// Writes paltrove's bash completion from the program's own tables, so that it offers exactly the
// commands, options, palette names, formats and games the program knows: the template
// (completion/paltrove.bash.in) with every @WORD@ replaced by its list, on standard output. The
// build runs it (completion/CMakeLists.txt); what it writes is the file installed.
//
//   generate_completion TEMPLATE
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/option_values.h"
#include "formats/formats.h"
#include "formats/remap.h"
#include "game/games.h"
#include "tables/colour_space.h"

namespace {

// The words --match takes, as the parser reads them.
const char* match_name(tables::Match match) {
    switch (match) {
    case tables::Match::oklab: return "oklab";
    case tables::Match::rgb: return "rgb";
    }
    return "";
}

// The words of the formats (with remap: those of the swap commands), the games and the ways of
// matching.
std::vector<std::string> format_list(bool with_remap) {
    std::vector<std::string> names;
    for (const formats::FormatInfo& info : formats::format_table()) names.emplace_back(info.name);
    if (with_remap) names.emplace_back(formats::remap_name);
    return names;
}

std::vector<std::string> game_list() {
    std::vector<std::string> names;
    for (const game::GameInfo& game : game::games()) names.emplace_back(game.name);
    return names;
}

std::vector<std::string> match_list() { return {match_name(tables::Match::oklab), match_name(tables::Match::rgb)}; }

// What an operand is to the completion: the words offered for it.
const char* operand_kind(cli::OperandKind kind) {
    switch (kind) {
    case cli::OperandKind::palette: return "names";
    case cli::OperandKind::source:
    case cli::OperandKind::second_source: return "palettes";
    case cli::OperandKind::input:
    case cli::OperandKind::output: return "files";
    case cli::OperandKind::pal:
    case cli::OperandKind::tile:
    case cli::OperandKind::tiles: return "none";
    }
    return "none";
}

// Whether the option's own reader, the one the parser hands its value to, takes every word.
bool takes_every(const cli::OptionInfo& info, const std::vector<std::string>& words) {
    if (info.read == nullptr) return false;
    for (const std::string& word : words) {
        cli::OptionState state;
        if (!info.read(state, info.long_name, word).empty()) return false;
    }
    return !words.empty();
}

// What the value of an option is, as its reader has it: one that takes any word names a file or
// a folder (a mod's folder may be a ZIP too), or, where its value is a SOURCE, a palette's NAME
// or a file; one that takes only some words takes the games, the formats (with or without remap)
// or the ways of matching when it takes every one of them; the rest take numbers and ranges,
// nothing to offer.
const char* value_kind(const cli::OptionInfo& info) {
    if (takes_every(info, {"any word at all"}))
        return std::string_view(info.value_name) == "SOURCE" ? "palettes" : "files";
    if (takes_every(info, game_list())) return "games";
    if (takes_every(info, format_list(true))) return "swap_formats";
    if (takes_every(info, format_list(false))) return "formats";
    if (takes_every(info, match_list())) return "matches";
    return "none";
}

// The words, between blanks, in their order.
template <typename Words>
std::string joined(const Words& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// "-o --output", or "--from": how an option may be written.
std::string option_words(const cli::OptionInfo& info) {
    std::string words = info.short_name != 0 ? std::string("-") + info.short_name + " " : "";
    return words + "--" + info.long_name;
}

// The options a command takes, in the option table's order; --help with every command.
std::string command_options(std::uint64_t options) {
    std::string text;
    for (const cli::OptionInfo& info : cli::option_table())
        if ((options & info.option) != 0) text += (text.empty() ? "" : " ") + option_words(info);
    return text;
}

// Each command's entries in the completion's three tables, one assignment a line.
std::string command_table() {
    std::string text;
    for (const cli::CommandInfo& command : cli::command_table()) {
        const std::string name = command.name;
        const std::uint64_t options = command.options | cli::option_help;
        text += "    options[\"" + name + "\"]=\"" + command_options(options) + "\"\n";
        std::string kinds;
        for (const cli::OperandInfo& operand : cli::operands_of(command))
            kinds += (kinds.empty() ? "" : " ") + std::string(operand_kind(operand.kind));
        text += "    operands[\"" + name + "\"]=\"" + kinds + "\"\n";
        for (const cli::OptionInfo& info : cli::option_table()) {
            if ((options & info.option) == 0 || info.value_name == nullptr) continue;
            if (info.short_name != 0)
                text += "    values[\"" + name + " -" + info.short_name + "\"]=" + value_kind(info) + "\n";
            text += "    values[\"" + name + " --" + info.long_name + "\"]=" + value_kind(info) + "\n";
        }
    }
    return text;
}

// The commands of the first word, a group standing for all of its own; and each group's
// commands.
std::string first_words() {
    std::vector<std::string> words;
    for (const cli::CommandInfo& command : cli::command_table()) {
        const std::string_view name = command.name;
        const std::string first(name.substr(0, name.find(' ')));
        if (std::find(words.begin(), words.end(), first) == words.end()) words.push_back(first);
    }
    return joined(words);
}

std::string group_arms() {
    std::vector<std::string> groups;
    std::map<std::string, std::vector<std::string>> members;
    for (const cli::CommandInfo& command : cli::command_table()) {
        const std::string_view name = command.name;
        const std::size_t space = name.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string group(name.substr(0, space));
        if (!members.contains(group)) groups.push_back(group);
        members[group].emplace_back(name.substr(space + 1));
    }
    std::string text;
    for (const std::string& group : groups)
        text += "    groups[" + group + "]=\"" + joined(members[group]) + "\"\n";
    return text;
}

std::string palette_names() {
    std::set<std::string> names;
    for (const game::GameInfo& game : game::games())
        for (const game::PaletteInfo& palette : game.palettes) names.insert(palette.name);
    return joined(names);
}

// --help and --version before any command, --help after a group's word.
std::string program_options(bool with_version) {
    std::string text;
    for (const cli::OptionInfo& info : cli::option_table())
        if (info.option == cli::option_help || (with_version && info.option == cli::option_version))
            text += (text.empty() ? "" : " ") + option_words(info);
    return text;
}

std::string help_word() {
    for (const cli::OptionInfo& info : cli::option_table())
        if (info.option == cli::option_help) return info.long_name;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_completion TEMPLATE\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    if (!input.good() && !input.eof()) {
        std::fprintf(stderr, "generate_completion: %s: cannot be read\n", argv[1]);
        return 1;
    }
    // A whole line of the template for the tables, a word within a line for the rest.
    const std::map<std::string, std::string> fills{
        {"@COMMAND_TABLE@\n", command_table()},
        {"@GROUPS@\n", group_arms()},
        {"@COMMANDS@", first_words()},
        {"@PROGRAM_OPTIONS@", program_options(true)},
        {"@GROUP_OPTIONS@", program_options(false)},
        // "paltrove help COMMAND" is "paltrove COMMAND --help": the word is the option's.
        {"@HELP_WORD@", help_word()},
        {"@PALETTE_NAMES@", palette_names()},
        {"@FORMATS@", joined(format_list(false))},
        {"@SWAP_FORMATS@", joined(format_list(true))},
        {"@GAMES@", joined(game_list())},
        {"@MATCHES@", joined(match_list())},
    };
    for (const auto& [word, fill] : fills) {
        std::size_t at = text.find(word);
        if (at == std::string::npos) {
            std::fprintf(stderr, "generate_completion: %s has no %s\n", argv[1], word.c_str());
            return 1;
        }
        for (; at != std::string::npos; at = text.find(word, at + fill.size())) text.replace(at, word.size(), fill);
    }
    // A word of the template that nothing fills would reach the shell as it is.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        const std::size_t end = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", at + 1);
        if (end != std::string::npos && end > at + 1 && text[end] == '@') {
            std::fprintf(stderr, "generate_completion: %s: nothing fills %s\n", argv[1],
                         text.substr(at, end - at + 1).c_str());
            return 1;
        }
    }
    std::cout << text;
    std::cout.flush();
    return std::cout ? 0 : 1;
}
