#include "cli/commands.h"

#include "common/message_text.h"
#include "game/palettes.h"

namespace cli {

namespace {

const OptionInfo options[] = {
    {option_output, "output", 'o', "OUT", "write to OUT (- for standard output)"},
    {option_format, "format", 'f', "FORMAT", "the palette file's format (see paltrove --help)"},
    {option_input_format, "input-format", 'i', "FORMAT", "IN's format, when its content does not tell"},
    {option_from, "from", 0, "FILE", "read from FILE, a game file or a GRP archive"},
    {option_to, "to", 0, "FILE", "write FILE, or copy from the GRP archive FILE"},
    {option_palette_only, "palette-only", 0, nullptr, "write the 768 palette bytes only, no tables"},
    {option_shades, "shades", 0, "S", "shade tables, 1 to 256 (default: the file's, or 32)"},
    {option_translucency, "translucency", 0, "P", "percent of the upper colour in a blend (default 33)"},
    {option_fullbright, "fullbright", 0, "LIST", "colours kept at every shade, as 240-255,3"},
    {option_match, "match", 0, "M", "nearest colour by oklab (default) or rgb"},
    {option_game, "game", 0, "NAME", "the game, by default the one whose archive is here"},
    {option_swaps, "swaps", 0, nullptr, "Blood: rebuild the other PLU files too"},
    {option_help, "help", 'h', nullptr, "show this help"},
    {option_version, "version", 'V', nullptr, "show the version"},
};

std::string palette_only_for_game(const Invocation& invocation) {
    if (invocation.palette_only && !common::same_ignoring_case(invocation.palette, "game"))
        return "--palette-only is for the game palette only";
    return {};
}

std::string options_for_source(const Invocation& invocation) {
    if (invocation.palette.empty() && !invocation.game_file.empty())
        return "--from is for a palette NAME, not a palette file";
    if (!invocation.palette.empty() && invocation.format) return "-f is for a palette file, not a palette NAME";
    return {};
}

// The ranges the table builder accepts, checked here so that they are usage errors.
std::string table_options_in_range(const Invocation& invocation) {
    const Status failure = tables::check_settings(with_table_options({}, invocation));
    return failure ? failure->reason : std::string();
}

constexpr OperandInfo name{"NAME", OperandKind::palette, false};
constexpr OperandInfo in{"IN", OperandKind::input, false};
constexpr OperandInfo out{"OUT", OperandKind::output, false};

const CommandInfo commands[] = {
    {CommandId::extract, "extract", {name}, option_output | option_format | option_from | option_game,
     section_palettes | section_formats, nullptr,
     "write a game palette to a palette file",
     "Writes the palette NAME from its game file to OUT; by default to the palette's\n"
     "usual name with the format's extension (D3DWATER.PAL, GAME.GPL). The format is\n"
     "-f, else the one OUT's extension names, else jasc.",
     run_extract},
    {CommandId::update, "update", {name, in}, option_format | option_to | option_palette_only | option_game,
     section_palettes | section_formats, palette_only_for_game,
     "write a palette file into the game's palette",
     "Reads the palette file IN whole and checks it; only then writes its colours\n"
     "over the palette NAME in the game file, changing nothing else there. IN's\n"
     "format is -f, else the one its content tells. A game file found only inside\n"
     "the GRP archive becomes a new loose file in the current directory. For game,\n"
     "the tables of PALETTE.DAT are rebuilt for the new colours, keeping its number\n"
     "of shades and its fullbright colours; --palette-only writes the palette alone.",
     run_update},
    {CommandId::convert, "convert", {in, out}, option_format | option_input_format, section_formats, nullptr,
     "turn a palette file into another format",
     "Reads the palette file IN and writes it to OUT (- for standard output) in the\n"
     "format -f, else the one OUT's extension names, else jasc. IN's format is -i,\n"
     "else the one its content tells.",
     run_convert},
    {CommandId::show, "show", {{"SOURCE", OperandKind::source, false}}, option_format | option_from | option_game,
     section_palettes | section_formats, options_for_source,
     "show a palette's colours",
     "Shows the palette SOURCE, a palette NAME or a palette file (format -f, else\n"
     "the one its content tells), as a 16 x 16 grid of colour swatches. When\n"
     "standard output is not a terminal, or NO_COLOR is set, prints one line per\n"
     "colour instead: index, red, green and blue from 0 to 255, and #rrggbb.",
     run_show},
    {CommandId::list, "list", {}, option_from | option_game, 0, nullptr,
     "say where each palette is read from",
     "Says for each palette which file it is read from (a game file, or its copy\n"
     "inside the GRP archive) and whether it is there whole.",
     run_list},
    {CommandId::tables, "tables", {{"FILE", OperandKind::input, true}},
     option_shades | option_translucency | option_fullbright | option_match | option_game | option_swaps, 0,
     table_options_in_range,
     "rebuild the shade and translucency tables of PALETTE.DAT",
     "Builds the shade and translucency tables of FILE (default PALETTE.DAT) for its\n"
     "own palette, keeping the palette and whatever follows the tables. Without\n"
     "--fullbright, the colours the old tables keep at every shade stay fullbright.\n"
     "A file found only inside the GRP archive becomes a new loose file. In Blood,\n"
     "NORMAL.PLU and TRANS.TLU are rebuilt for BLOOD.PAL (FILE: the file or archive\n"
     "it is read from), as loose files; --swaps rebuilds the other PLU files too.",
     run_tables},
};

}  // namespace

std::span<const OptionInfo> option_table() { return options; }

std::span<const CommandInfo> command_table() { return commands; }

const CommandInfo* command_by_name(std::string_view name) {
    for (const CommandInfo& command : commands)
        if (name == command.name) return &command;
    return nullptr;
}

bool is_command_group(std::string_view word) {
    for (const CommandInfo& command : commands) {
        const std::string_view name = command.name;
        if (name.size() > word.size() && name.starts_with(word) && name[word.size()] == ' ') return true;
    }
    return false;
}

std::span<const OperandInfo> operands_of(const CommandInfo& command) {
    std::size_t count = 0;
    while (count < max_operands && command.operands[count].name != nullptr) ++count;
    return {command.operands, count};
}

}  // namespace cli
