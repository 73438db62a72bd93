#include "cli/commands.h"

namespace cli {

namespace {

const OptionInfo options[] = {
    {option_output, "output", 'o', "OUT", "write to OUT (- for standard output)"},
    {option_format, "format", 'f', "FORMAT", "the palette file's format (see paltrove --help)"},
    {option_input_format, "input-format", 'i', "FORMAT", "the format of IN, when its content does not tell"},
    {option_from, "from", 0, "FILE", "read from FILE: a game file or a GRP archive"},
    {option_to, "to", 0, "FILE", "write into FILE, or beside the GRP archive FILE"},
    {option_palette_only, "palette-only", 0, nullptr, "write the 768 palette bytes only, no tables"},
    {option_shades, "shades", 0, "S", "number of shade tables, 1 to 256 (default: the file's, or 32)"},
    {option_translucency, "translucency", 0, "P", "percent of the colour over the one below (default 33)"},
    {option_fullbright, "fullbright", 0, "LIST", "indices that keep their colour at every shade: 240-255,3"},
    {option_match, "match", 0, "M", "nearest colour by oklab (default) or rgb (weighted 30/59/11)"},
};

const CommandInfo commands[] = {
    {CommandId::extract, "extract", "NAME [-o OUT] [-f FORMAT] [--from FILE]",
     "write a game palette to a palette file",
     "Writes the palette NAME from its game file to OUT, by default the palette's usual\n"
     "name with the format's extension (D3DWATER.PAL, GAME.GPL). The format is -f, else\n"
     "the one OUT's extension names, else jasc.",
     option_output | option_format | option_from, 1, 1, run_extract},
    {CommandId::update, "update", "NAME IN [-f FORMAT] [--to FILE] [--palette-only]",
     "write a palette file into the game's palette",
     "Reads the palette file IN whole, checks it, and only then writes its colours over\n"
     "the palette NAME in its game file; nothing else of the file changes. IN's format is\n"
     "-f, else its content tells. When the game file is only inside the GRP archive, a new\n"
     "game file is written beside it. For game, the shade and translucency tables of\n"
     "PALETTE.DAT are rebuilt for the new colours, keeping the file's number of shades and\n"
     "its fullbright colours; --palette-only writes the palette alone.",
     option_format | option_to | option_palette_only, 2, 2, run_update},
    {CommandId::convert, "convert", "IN OUT [-f FORMAT] [-i FORMAT]",
     "turn a palette file into another format",
     "Reads the palette file IN and writes it to OUT (- for standard output) in the format\n"
     "-f, else the one OUT's extension names, else jasc. IN's format is -i, else its\n"
     "content tells.",
     option_format | option_input_format, 2, 2, run_convert},
    {CommandId::show, "show", "SOURCE [-f FORMAT] [--from FILE]",
     "show a palette's colours",
     "Shows the palette SOURCE, a palette NAME or a palette file (of format -f, else the\n"
     "one its content tells), as a 16 x 16 grid of colour swatches. When standard output\n"
     "is not a terminal, or NO_COLOR is set, prints one line per colour instead: index,\n"
     "red, green and blue from 0 to 255, and #rrggbb.",
     option_format | option_from, 1, 1, run_show},
    {CommandId::list, "list", "[--from FILE]",
     "say where each palette is read from",
     "Says for each palette which file it is read from (a game file, or its copy inside\n"
     "the GRP archive) and whether it is there whole.",
     option_from, 0, 0, run_list},
    {CommandId::tables, "tables", "[FILE] [--shades S] [--translucency P] [--fullbright LIST] [--match M]",
     "rebuild the shade and translucency tables of PALETTE.DAT",
     "Builds the shade and translucency tables of FILE (default PALETTE.DAT) for its\n"
     "palette, keeping its palette and whatever follows the tables. Without --fullbright,\n"
     "the indices that the file's own shade tables keep at every shade stay fullbright.\n"
     "When the file is only inside the GRP archive, a new one is written beside it.",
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
