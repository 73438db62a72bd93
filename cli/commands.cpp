#include "cli/commands.h"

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
};

const CommandInfo commands[] = {
    {CommandId::extract, "extract", "NAME [-o OUT] [-f FORMAT] [--from FILE]",
     "write a game palette to a palette file",
     "Writes the palette NAME from its game file to OUT; by default to the palette's\n"
     "usual name with the format's extension (D3DWATER.PAL, GAME.GPL). The format is\n"
     "-f, else the one OUT's extension names, else jasc.",
     option_output | option_format | option_from, 1, 1, run_extract},
    {CommandId::update, "update", "NAME IN [-f FORMAT] [--to FILE] [--palette-only]",
     "write a palette file into the game's palette",
     "Reads the palette file IN whole and checks it; only then writes its colours\n"
     "over the palette NAME in the game file, changing nothing else there. IN's\n"
     "format is -f, else the one its content tells. A game file found only inside\n"
     "the GRP archive becomes a new loose file in the current directory. For game,\n"
     "the tables of PALETTE.DAT are rebuilt for the new colours, keeping its number\n"
     "of shades and its fullbright colours; --palette-only writes the palette alone.",
     option_format | option_to | option_palette_only, 2, 2, run_update},
    {CommandId::convert, "convert", "IN OUT [-f FORMAT] [-i FORMAT]",
     "turn a palette file into another format",
     "Reads the palette file IN and writes it to OUT (- for standard output) in the\n"
     "format -f, else the one OUT's extension names, else jasc. IN's format is -i,\n"
     "else the one its content tells.",
     option_format | option_input_format, 2, 2, run_convert},
    {CommandId::show, "show", "SOURCE [-f FORMAT] [--from FILE]",
     "show a palette's colours",
     "Shows the palette SOURCE, a palette NAME or a palette file (format -f, else\n"
     "the one its content tells), as a 16 x 16 grid of colour swatches. When\n"
     "standard output is not a terminal, or NO_COLOR is set, prints one line per\n"
     "colour instead: index, red, green and blue from 0 to 255, and #rrggbb.",
     option_format | option_from, 1, 1, run_show},
    {CommandId::list, "list", "[--from FILE]",
     "say where each palette is read from",
     "Says for each palette which file it is read from (a game file, or its copy\n"
     "inside the GRP archive) and whether it is there whole.",
     option_from, 0, 0, run_list},
    {CommandId::tables, "tables", "[FILE] [--shades S] [--translucency P] [--fullbright LIST] [--match M]",
     "rebuild the shade and translucency tables of PALETTE.DAT",
     "Builds the shade and translucency tables of FILE (default PALETTE.DAT) for its\n"
     "own palette, keeping the palette and whatever follows the tables. Without\n"
     "--fullbright, the colours the old tables keep at every shade stay fullbright.\n"
     "A file found only inside the GRP archive becomes a new loose file.",
     option_shades | option_translucency | option_fullbright | option_match, 0, 1, run_tables},
};

}  // namespace

std::span<const OptionInfo> option_table() { return options; }

std::span<const CommandInfo> command_table() { return commands; }

const CommandInfo* command_by_name(std::string_view name) {
    for (const CommandInfo& command : commands)
        if (name == command.name) return &command;
    return nullptr;
}

}  // namespace cli
