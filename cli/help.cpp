/*
 * Builds the help texts as strings and returns them; printing is left to the caller. The sections
 * walk the palette, game, format, option and command tables and line up their columns through
 * padded. The three public functions join those sections: the general help lists the whole command
 * table, a group's help the commands under its prefix, and a command's help its own options plus
 * the sections its flags ask for. Nothing is kept between calls, so they can be made in any order.
 */
#include "cli/help.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "game/games.h"
#include "formats/formats.h"
#include "formats/remap.h"

namespace cli {

namespace {

// `text` padded with blanks to `width` columns (never cut).
std::string padded(std::string_view text, std::size_t width) {
    std::string line(text);
    // A text that fills its column or overruns it gets no blank after it, so a column width must
    // be larger than its longest entry or the next column touches it.
    if (line.size() < width) line.append(width - line.size(), ' ');
    return line;
}

// Puts the indent before each line and ends each with a newline, whether or not the paragraph
// ended with one: "a\nb" with an indent of two blanks gives "  a\n  b\n". An empty paragraph gives
// an empty string.
std::string indented(std::string_view paragraph, std::string_view indent) {
    std::string text;
    while (!paragraph.empty()) {
        const std::size_t end = paragraph.find('\n');
        text += std::string(indent) + std::string(paragraph.substr(0, end)) + "\n";
        // The last line has to be emptied explicitly: npos + 1 wraps to 0, so substr would return
        // the same text and the loop would never end.
        paragraph = end == std::string_view::npos ? std::string_view() : paragraph.substr(end + 1);
    }
    return text;
}

// The palettes of Duke Nukem 3D and the games that share its files, then those of the games
// whose palettes differ.
std::string palette_section() {
    const auto rows = [](std::span<const game::PaletteInfo> palettes) {
        std::string text;
        for (const game::PaletteInfo& entry : palettes)
            text += "  " + padded(entry.name, 14) + padded(entry.game_file, 13) + padded(entry.title, 28) +
                    entry.default_file_name + "\n";
        return text;
    };
    std::string text = "Palettes (NAME, in any case):\n" + rows(game::duke3d().palettes);
    for (const game::GameInfo& other : game::games()) {
        // Compares the address of the palette arrays, not their contents: a game counts as sharing
        // Duke Nukem 3D's palettes only when it points at the same array, which also skips Duke
        // Nukem 3D itself. Games with fewer than two palettes are left out.
        if (other.palettes.data() == game::duke3d().palettes.data() || other.palettes.size() < 2) continue;
        text += "\n" + std::string(other.title) + "'s palettes (in its directory, or with --game " + other.name +
                "):\n" + rows(other.palettes);
    }
    return text;
}

std::string game_section() {
    std::string text = "Games (--game NAME; by default the one whose archive is here):\n";
    for (const game::GameInfo& entry : game::games())
        text += "  " + padded(entry.name, 10) + padded(entry.title, 18) + entry.archive + "\n";
    return text;
}

std::string format_section() {
    std::string text = "Formats (-f FORMAT):\n";
    for (const formats::FormatInfo& info : formats::format_table())
        text += "  " + padded(info.name, 10) + info.description + "\n";
    return text;
}

// The swap table's own file, which only the swap commands read and write.
std::string remap_section() {
    return "And for a swap table itself:\n  " + padded(formats::remap_name, 10) + formats::remap_description + "\n";
}

// "-o, --output OUT": how an option is written in a command's help.
std::string option_names(const OptionInfo& info) {
    // The four blanks take the place of "-o, ", so the long names start in the same column with or
    // without a short one.
    std::string names = info.short_name != 0 ? std::string("-") + info.short_name + ", " : "    ";
    names += std::string("--") + info.long_name;
    if (info.value_name != nullptr) names += std::string(" ") + info.value_name;
    return names;
}

// The option lines of `options`, their descriptions in one column at least two blanks to the
// right of the longest option (and at column 24 at least), in the option table's order.
std::string option_lines(std::uint64_t options) {
    // A first pass measures the options that will be shown, and the second prints them, so a long
    // option the command does not take cannot widen the column.
    std::size_t width = 0;
    for (const OptionInfo& info : option_table())
        if ((options & info.option) != 0) width = std::max(width, option_names(info).size());
    // With "-o, --output OUT" as the longest, 16 characters, 18 is below the minimum and the width
    // is 24; a longest of 30 gives 32.
    width = std::max<std::size_t>(width + 2, 24);
    std::string text;
    for (const OptionInfo& info : option_table())
        if ((options & info.option) != 0) text += "  " + padded(option_names(info), width) + info.help + "\n";
    return text;
}

}  // namespace

std::string general_help() {
    std::string text =
        "usage: paltrove [COMMAND [ARGUMENTS]]\n"
        "\n"
        "Converts the palettes of Duke Nukem 3D and other Build games between the game's\n"
        "files and the palette files paint programs use. Without a command it starts the\n"
        "interactive program.\n"
        "\n"
        "Commands:\n";
    for (const CommandInfo& command : command_table())
        text += folded_usage("  ", command) + "\n      " + command.summary + "\n";
    text += "\n" + palette_section() + "\n" + game_section() + "\n" + format_section();
    text +=
        "\n"
        "The game file is LOOKUP.DAT or PALETTE.DAT (Blood: BLOOD.PAL and its other\n"
        "files) in the current directory, else its copy inside the game's archive there,\n"
        "or the file that --from or --to names (a game file or an archive). An archive\n"
        "is never written.\n"
        "\n";
    // The two options that stand before any command, in the table's words; help, here, also
    // stands after a command.
    for (const OptionInfo& info : option_table()) {
        if (info.option != option_help && info.option != option_version) continue;
        text += "  " + padded(option_names(info), 22) + info.help +
                (info.option == option_help ? ", or after a COMMAND its own\n" : "\n");
    }
    text += "  " + padded("help [COMMAND]", 22) + "the same as --help, or as COMMAND --help\n";
    text +=
        "\n"
        "Exit status: 0 done, 1 failed (standard error says why), 2 usage error; of\n"
        "diff and check: 0 nothing found, 1 something found, 2 trouble.\n";
    return text;
}

std::string group_help(std::string_view group) {
    std::string text = "usage: paltrove " + std::string(group) + " COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const CommandInfo& command : command_table()) {
        const std::string_view name = command.name;
        // The blank is part of the prefix, so the group "swap" takes "swap list" but neither a
        // command named just "swap" nor one named "swapper". A group that matches nothing gives an
        // empty list, not an error.
        if (!name.starts_with(std::string(group) + " ")) continue;
        // Cuts the group and its blank off the name, since the usage line above already shows
        // them.
        text += folded_usage("  ", name.substr(group.size() + 1), command) + "\n      " + command.summary + "\n";
    }
    return text + "\nEach command's own help: paltrove " + std::string(group) + " COMMAND --help\n";
}

std::string command_help(const CommandInfo& command) {
    std::string text = usage_line(command) + "\n\n" + indented(command.description, "") + "\n";
    // The help bit is added here so that --help is listed even for a command whose own option mask
    // leaves it out.
    text += "Options:\n" + option_lines(command.options | option_help);
    if ((command.help_sections & section_palettes) != 0) text += "\n" + palette_section();
    if ((command.help_sections & section_formats) != 0) text += "\n" + format_section();
    // This section follows from the options the command takes, not from help_sections as the two
    // above do.
    if ((command.options & (option_swap_format | option_swap_input_format)) != 0) text += "\n" + remap_section();
    return text;
}

}  // namespace cli
