#include "cli/commands.h"

#include "common/message_text.h"
#include "game/lookup_records.h"
#include "game/palettes.h"

namespace cli {

namespace {

const OptionInfo options[] = {
    {option_output, "output", 'o', "OUT", "write to OUT (- for standard output)"},
    {option_format, "format", 'f', "FORMAT", "the palette file's format (see paltrove --help)"},
    {option_input_format, "input-format", 'i', "FORMAT", "a file's format, when its content does not tell"},
    {option_from, "from", 0, "FILE", "read from FILE, a game file or a GRP archive"},
    {option_to, "to", 0, "FILE", "write FILE, or copy from the GRP archive FILE"},
    {option_palette_only, "palette-only", 0, nullptr, "write the 768 palette bytes only, no tables"},
    {option_shades, "shades", 0, "S", "shade tables, 1 to 256 (default: the file's, or 32)"},
    {option_translucency, "translucency", 0, "P", "percent of the upper colour in a blend (default 33)"},
    {option_fullbright, "fullbright", 0, "LIST", "colours kept at every shade, as 240-255,3"},
    {option_match, "match", 0, "M", "nearest colour by oklab (default) or rgb"},
    {option_game, "game", 0, "NAME", "the game, by default the one whose archive is here"},
    {option_palette, "palette", 0, "SOURCE", "a palette NAME or file (default: the game palette)"},
    {option_swap, "swap", 0, "P", "through pal P's swap table (LOOKUP.DAT)"},
    {option_shade, "shade", 0, "S", "through shade table S (0 the brightest)"},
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

// The pal number and the shade of the tile commands; the shade's upper end is the game file's.
std::string tile_options_in_range(const Invocation& invocation) {
    if (invocation.swap) {
        if (const Status wrong = game::check_pal_number(*invocation.swap)) return "--swap: " + wrong->reason;
    }
    if (invocation.shade && *invocation.shade < 0)
        return "--shade: the shade must be 0 or more, not " + std::to_string(*invocation.shade);
    return {};
}

constexpr OperandInfo name{"NAME", OperandKind::palette, false};
constexpr OperandInfo tile_number{"N", OperandKind::tile, false};
constexpr unsigned tile_colour_options = option_palette | option_input_format | option_swap | option_shade;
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
     option_shades | option_translucency | option_fullbright | option_match | option_game, 0,
     table_options_in_range,
     "rebuild the shade and translucency tables of PALETTE.DAT",
     "Builds the shade and translucency tables of FILE (default PALETTE.DAT) for its\n"
     "own palette, keeping the palette and whatever follows the tables. Without\n"
     "--fullbright, the colours the old tables keep at every shade stay fullbright.\n"
     "A file found only inside the GRP archive becomes a new loose file.",
     run_tables},
    {CommandId::tile_show, "tile show", {tile_number}, tile_colour_options | option_from | option_game,
     section_palettes, tile_options_in_range,
     "draw a tile of the game's art in the terminal",
     "Draws tile N of the game's tile files (TILES000.ART, TILES001.ART, ...) in the\n"
     "terminal, two pixels to a character cell, in 24-bit colour or the 256 xterm\n"
     "colours as show draws; colour 255 is transparent and shows the terminal's own\n"
     "background. A tile larger than the terminal is scaled down to fit it. Its\n"
     "colours are those of --palette (a NAME, or a palette file of format -i, else\n"
     "the one its content tells; by default the game palette) through the swap\n"
     "table of pal P and then shade table S, as the game draws them. It needs a\n"
     "terminal that shows colours: tile extract writes the tile to a PNG file.",
     run_tile_show},
    {CommandId::tile_extract, "tile extract", {tile_number}, option_output | tile_colour_options | option_from | option_game,
     section_palettes, tile_options_in_range,
     "write a tile of the game's art to an indexed PNG file",
     "Writes tile N as an indexed PNG image of its own size to OUT, by default\n"
     "TILEnnnn.PNG (TILE0042.PNG; - for standard output). Its pixels keep their\n"
     "colour indexes; its palette is the colours as drawn: those of --palette through\n"
     "the swap table of pal P and then shade table S, as tile show draws them.\n"
     "Colour 255 is transparent.",
     run_tile_extract},
    {CommandId::tile_list, "tile list", {}, option_from | option_game, 0, nullptr,
     "list the game's tile files",
     "Lists the game's tile files, TILES000.ART up to the first number that is not\n"
     "there: where each is read from (a loose file, or its copy inside the GRP\n"
     "archive), the tile numbers it holds and how many of those are not empty. Of\n"
     "two files that hold a number, the later one's tile is the game's.",
     run_tile_list},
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
