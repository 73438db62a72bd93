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
    {option_dry_run, "dry-run", 0, nullptr, "say what would change, and write nothing"},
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

// diff's A and B: --from finds the palettes NAME, -f reads the files.
std::string options_for_two_sources(const Invocation& invocation) {
    const bool named = !invocation.palette.empty() || !invocation.second_palette.empty();
    const bool file = !invocation.input.empty() || !invocation.second_input.empty();
    if (!named && !invocation.game_file.empty()) return "--from is for a palette NAME, not a palette file";
    if (!file && invocation.format) return "-f is for a palette file, not a palette NAME";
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
    {CommandId::update, "update", {name, in},
     option_format | option_to | option_palette_only | option_game | option_dry_run,
     section_palettes | section_formats, palette_only_for_game,
     "write a palette file into the game's palette",
     "Reads the palette file IN whole and checks it; only then writes its colours\n"
     "over the palette NAME in the game file, changing nothing else there. IN's\n"
     "format is -f, else the one its content tells. A game file found only inside\n"
     "the GRP archive becomes a new loose file in the current directory. For game,\n"
     "the tables of PALETTE.DAT are rebuilt for the new colours, keeping its number\n"
     "of shades and its fullbright colours; --palette-only writes the palette alone.\n"
     "--dry-run prints the colours that would change, as diff does, and what would\n"
     "be written, and writes nothing.",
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
    {CommandId::diff, "diff", {{"A", OperandKind::source, false}, {"B", OperandKind::second_source, false}},
     option_format | option_from | option_game, section_palettes | section_formats, options_for_two_sources,
     "compare two palettes entry by entry",
     "Compares the palettes A and B, each a palette NAME or a palette file (format\n"
     "-f, else the one its content tells), colour by colour: one line for each that\n"
     "differs, its index, A's red, green and blue as the game files hold them (0 to\n"
     "63) and #rrggbb, then B's, then dE, their distance in OKLab (0 to about 1);\n"
     "then a summary line. On a terminal each line starts with A's colour beside\n"
     "B's. Exit status: 0 the same, 1 different, 2 trouble.",
     run_diff},
    {CommandId::list, "list", {}, option_from | option_game, 0, nullptr,
     "say where each palette is read from",
     "Says for each palette which file it is read from (a game file, or its copy\n"
     "inside the GRP archive) and whether it is there whole.",
     run_list},
    {CommandId::check, "check", {}, option_from | option_game, 0, nullptr,
     "check the palette data against the engine's rules",
     "Checks the game's palette data against the engine's rules: the files' layouts;\n"
     "LOOKUP.DAT's swap tables (pal number 0, a number twice, 128 or more, over 250,\n"
     "entry 255 not 255); levels above 63; colours that repeat earlier ones; shade\n"
     "and translucency tables not built for the palette (then run paltrove tables).\n"
     "Prints one line per finding, FILE: what is wrong, then a summary. Exit\n"
     "status: 0 nothing found, 1 something found, 2 trouble.",
     run_check},
    {CommandId::tables, "tables", {{"FILE", OperandKind::input, true}},
     option_shades | option_translucency | option_fullbright | option_match | option_game | option_dry_run, 0,
     table_options_in_range,
     "rebuild the shade and translucency tables of PALETTE.DAT",
     "Builds the shade and translucency tables of FILE (default PALETTE.DAT) for its\n"
     "own palette, keeping the palette and whatever follows the tables. Without\n"
     "--fullbright, the colours the old tables keep at every shade stay fullbright.\n"
     "A file found only inside the GRP archive becomes a new loose file. --dry-run\n"
     "says how many shade and translucency entries would change, and writes nothing.",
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
