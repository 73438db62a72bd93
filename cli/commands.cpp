/*
 * Holds the two constant tables that describe the command line, one of options and one of
 * commands, and the lookups over them. A command lists the options it takes as bits joined with |,
 * next to its operands, its help text, the function that runs it and, where options depend on each
 * other, a check over the filled-in Invocation. Such a check returns the text of a usage error, or
 * an empty string when the combination is allowed. Other code reaches the tables through the
 * functions at the end, which hand out views and pointers into the arrays, not copies. Nothing
 * here changes while the program runs, so the lookups can be called in any order.
 */
#include "cli/commands.h"

#include "common/message_text.h"
#include "ops/pack.h"
#include "game/lookup_records.h"
#include "game/palettes.h"

namespace cli {

namespace {

// Several entries share a spelling: "format" with -f stands four times, and "output",
// "input-format", "palette", "map" and "fullbright" twice each, with other readers or meanings. A
// spelling therefore has a meaning only together with a command's option bits, and no command may
// hold two entries of one spelling. So convert, whose -f is the output format, takes
// option_input_format without option_input_format_f. The sixth field is an option's own text for
// the usage: the text of --hue already shows --on, so --on has an empty one. --help and --version
// have no reader and stand in no command's bits.
const OptionInfo options[] = {
    {option_output, "output", 'o', "OUT", "write to OUT (- for standard output)", nullptr, read_output},
    {option_format, "format", 'f', "FORMAT", "the palette file's format (see paltrove --help)", nullptr,
     read_output_format},
    {option_swap_format, "format", 'f', "FORMAT", "a palette format, or remap: the table's 256 bytes", nullptr,
     read_swap_output_format},
    {option_input_format, "input-format", 'i', "FORMAT", "a file's format, when its content does not tell", nullptr,
     read_input_format},
    {option_swap_input_format, "input-format", 'i', "FORMAT", "a palette format, or remap: the table's 256 bytes",
     nullptr, read_swap_input_format},
    {option_input_format_f, "format", 'f', "FORMAT", "the same as -i", "", read_input_format},
    {option_swap_input_format_f, "format", 'f', "FORMAT", "the same as -i", "", read_swap_input_format},
    {option_palette, "palette", 0, "SOURCE", "a palette NAME or file (default: the game palette)", nullptr,
     read_palette},
    {option_swap, "swap", 0, "P", "through pal P's swap table (LOOKUP.DAT)", nullptr, read_swap},
    {option_shade, "shade", 0, "S", "through shade table S (0 the brightest)", nullptr, read_shade},
    {option_tile, "tile", 0, "N", "tile N drawn as it is and under pal P, side by side", nullptr, read_tile},
    {option_start, "start", 0, "Q", "start from pal Q's table instead of the identity", nullptr, read_start},
    {option_map, "map", 0, "A-B=C-D", "a step: colours A to B sent onto C to D", "[--map A-B=C-D]...", read_map},
    {option_hue, "hue", 0, "DEG", "a step, with its --on: hues turned by DEG degrees", "[--hue DEG --on A-B]...",
     read_hue},
    {option_on, "on", 0, "A-B", "the colours that the --hue before it turns", "", read_on},
    {option_from, "from", 0, "FILE", "read FILE: a game file, or a GRP, RFF, ZIP or PK3", nullptr, read_game_file},
    {option_to, "to", 0, "FILE", "write FILE, or copy from the GRP archive FILE", nullptr, read_game_file},
    {option_palette_only, "palette-only", 0, nullptr, "write the 768 palette bytes only, no tables", nullptr,
     set_flag<&Invocation::palette_only>},
    {option_new, "new", 0, nullptr, "make the game palette's file where there is none", nullptr,
     set_flag<&Invocation::make_new>},
    {option_shades, "shades", 0, "S", "shade tables, 1 to 256 (default: the file's, or 32)", nullptr, read_shades},
    {option_translucency, "translucency", 0, "P", "percent of the upper colour in a blend (default 33)", nullptr,
     read_translucency},
    {option_fullbright, "fullbright", 0, "LIST", "colours kept at every shade, as 240-255,3", nullptr,
     read_fullbright},
    {option_match, "match", 0, "M", "nearest colour by oklab (default) or rgb", nullptr, read_match},
    {option_game, "game", 0, "NAME", "the game, by default the one whose archive is here", nullptr, read_game},
    {option_mod, "mod", 0, "DIR", "read DIR's files first, write into DIR (or a ZIP)", nullptr, read_mod},
    {option_game_dir, "game-dir", 0, "DIR", "the game's folder, by default the current one", nullptr, read_game_dir},
    {option_swaps, "swaps", 0, nullptr, "Blood: rebuild the other PLU files too", nullptr,
     set_flag<&Invocation::rebuild_swaps>},
    {option_archive_output, "output", 'o', "MOD", "the archive written: MOD.grp, MOD.zip or MOD.pk3", nullptr,
     read_archive_output},
    {option_dry_run, "dry-run", 0, nullptr, "say what would change, and write nothing", nullptr,
     set_flag<&Invocation::dry_run>},
    {option_dither, "dither", 0, nullptr, "dither the colours (Floyd-Steinberg, in OKLab)", nullptr,
     set_flag<&Invocation::dither>},
    {option_import_fullbright, "fullbright", 0, nullptr, "let the game's fullbright colours be matched too", nullptr,
     set_flag<&Invocation::import_fullbright>},
    {option_remap_art, "remap-art", 0, nullptr, "remap every tile file to keep the colours it shows", nullptr,
     set_flag<&Invocation::remap_art>},
    {option_tiles, "tiles", 0, "A-B", "only the tiles A to B", nullptr, read_tiles},
    {option_old_palette, "palette", 0, "OLD", "the palette file the art was painted for", nullptr, read_old_palette},
    {option_remap_file, "map", 0, "FILE", "a remap of 256 bytes (a swap table's form)", nullptr, read_remap_file},
    {option_help, "help", 'h', nullptr, "show this help", nullptr, nullptr},
    {option_version, "version", 'V', nullptr, "show the version", nullptr, nullptr},
};

// update's options that only the game palette's update takes, and the table options only where
// it rebuilds the tables.
// The ranges the table builder accepts, checked here so that they are usage errors.
std::string table_options_in_range(const Invocation& invocation) {
    // The given options are laid over default settings and the result goes to the table builder's
    // own check, so no limits are repeated here. It is the whole check of the tables command and
    // the last step of update's.
    const Status failure = tables::check_settings(ops::with_table_options({}, table_options(invocation)));
    // A Status tests true when it holds a failure. Only its reason is passed on, as the check
    // functions answer with plain text and use the empty string for "nothing wrong".
    return failure ? failure->reason : std::string();
}

// The rules for update's palette and table options. The first rule broken is the one reported, so
// the order decides the message: for another palette with both --palette-only and --shades 32, the
// answer is about --palette-only. remap_art_for_game calls this after its own rule.
std::string game_palette_options(const Invocation& invocation) {
    // Letter case does not count, so "GAME" and "game" are both the game palette here.
    // remap_art_for_game compares in the same way, and the two must agree on which palette is
    // meant.
    const bool game = common::same_ignoring_case(invocation.palette, "game");
    // --swaps counts as a table option too, since it asks for more tables to be rebuilt. --new,
    // --palette-only and --remap-art are left out: the first two have rules of their own below,
    // the last in remap_art_for_game. A new option that affects the tables has to be added to this
    // condition, or update would accept it for every palette.
    const bool table_options = invocation.shades || invocation.translucency_percent || invocation.fullbright ||
                               invocation.match || invocation.rebuild_swaps;
    // Other palettes have no tables written along with them, so there is nothing for
    // --palette-only to leave out.
    if (invocation.palette_only && !game) return "--palette-only is for the game palette only";
    // Tested by itself, because --new is not a table option: "update game IN --new --palette-only"
    // passes both rules.
    if (invocation.make_new && !game) return "--new is for the game palette only";
    // Refused with a message, as the options would otherwise have no tables to act on. From here
    // on, a set table_options also means that the palette is the game palette.
    if (table_options && !game) return "the table options are for the game palette only";
    // The two requests contradict each other: "update game IN --palette-only --shades 32" asks for
    // 32 shade tables and for no tables at all. No need to test `game` again, as the line above
    // has returned for any other palette.
    if (table_options && invocation.palette_only) return "--palette-only rebuilds no tables: no table options with it";
    // The range comes last, so that a table option in the wrong place is reported as misplaced and
    // not as out of range. For other palettes no table option is set by now, and the call sees the
    // defaults alone.
    if (std::string range = table_options_in_range(invocation); !range.empty()) return range;
    // An empty string means that every rule held.
    return {};
}

// The check of show, whose one operand is either a NAME or a file. A filled `palette` is what
// marks it as a NAME; each of the two options belongs to one kind only.
std::string options_for_source(const Invocation& invocation) {
    // A palette file is read directly, so --from would have no effect and is refused instead of
    // being ignored. "show my.pal --from FILE" stops here, while "show game --from FILE" goes on.
    if (invocation.palette.empty() && !invocation.game_file.empty())
        return "--from is for a palette NAME, not a palette file";
    // The opposite case: a NAME is looked up in a game file, whose layout is known, so "show game
    // -i jasc" has no file for the format to describe.
    if (!invocation.palette.empty() && invocation.input_format) return "-i is for a palette file, not a palette NAME";
    // Reached for a NAME with or without --from, and for a file with or without -i.
    return {};
}

// diff's A and B: --from finds the palettes NAME, -i reads the files.
std::string options_for_two_sources(const Invocation& invocation) {
    // One operand of each kind makes both flags true, so the flags are gathered over A and B
    // together. An option is wrong only when neither operand can use it.
    const bool named = !invocation.palette.empty() || !invocation.second_palette.empty();
    const bool file = !invocation.input.empty() || !invocation.second_input.empty();
    // Refused when both operands are files, as in "diff a.pal b.pal --from FILE". With "diff game
    // b.pal --from FILE" the option serves A and passes.
    if (!named && !invocation.game_file.empty()) return "--from is for a palette NAME, not a palette file";
    // Refused when both operands are NAMEs. With one file among them, -i applies to that file, so
    // "diff game b.pal --from FILE -i jasc" is accepted with both options.
    if (!file && invocation.input_format) return "-i is for a palette file, not a palette NAME";
    // Each option given has at least one operand to serve.
    return {};
}


// A remap holds the table's own bytes; there is no shade to see its colours through.
std::string shade_for_colours(const Invocation& invocation) {
    // Only the pair is refused: --shade with a palette format gives the shaded colours, and -f
    // remap alone gives the table's bytes. Without this rule the shade would have nothing to
    // change in the output.
    if (invocation.remap && invocation.shade) return "--shade is for a palette file, not -f remap";
    // Either option alone, or neither, is accepted.
    return {};
}

// pack's archive: named by -o, its kind by its extension.
std::string archive_to_pack(const Invocation& invocation) {
    // extract and tile extract have a default name for their output, but pack has none. The
    // missing name is caught before its kind is looked at, so that the user is told to give -o and
    // is not shown an empty name in quotes.
    if (invocation.output.empty()) return "pack needs -o MOD.grp, -o MOD.zip or -o MOD.pk3";
    // Which names count as archives is decided by ops::pack_kind, not here. The kinds are spelled
    // out in both messages, in the help of -o and in pack's own help, so a kind added there needs
    // these texts changed too.
    if (!ops::pack_kind(invocation.output))
        return "-o " + common::quoted(invocation.output) + " names no archive: MOD.grp, MOD.zip or MOD.pk3";
    // The name is given and its kind is known.
    return {};
}

// Where the game's files are read and written: every command that reads or writes them takes these.
constexpr std::uint64_t places = option_mod | option_game_dir;

// Operands that several commands share, each with the word shown in the usage, the kind that tells
// how the word is read, and whether it may be left out. That last field is true only for the FILE
// of tables, which defaults to PALETTE.DAT. This constant is hidden inside command_by_name and
// is_command_group, where `name` is a parameter or a local.
constexpr OperandInfo name{"NAME", OperandKind::palette, false};
// The operand of the swap commands except swap list, which takes no operand.
constexpr OperandInfo pal{"P", OperandKind::pal, false};
// One tile number, for tile show, which draws a single tile.
constexpr OperandInfo tile_number{"N", OperandKind::tile, false};
// Shown as N too, but of another kind, for tile extract and tile import, where a range such as
// 10-20 is also allowed. Swapping it with tile_number would change what is accepted without
// changing the usage text.
constexpr OperandInfo tile_numbers{"N", OperandKind::tiles, false};

// --remap-art follows the game palette's colours; tile remap takes one map.
std::string remap_art_for_game(const Invocation& invocation) {
    // Pixels of the art are indexes into the game palette, so changing another palette gives no
    // reason to rewrite them: "update water IN --remap-art" is refused.
    if (invocation.remap_art && !common::same_ignoring_case(invocation.palette, "game"))
        return "--remap-art is for the game palette, which the art is drawn in";
    // A command has room for one check function, so update's remaining rules are chained from
    // here. Registering game_palette_options directly in the table would drop the rule above.
    return game_palette_options(invocation);
}

// The check of tile remap, which has two sources for its map and needs exactly one of them.
std::string one_remap(const Invocation& invocation) {
    // Comparing the two empty() results catches both mistakes at once. With neither option it is
    // true == true, and with both it is false == false, so each is refused. With only --palette it
    // is false == true, which passes.
    if (invocation.old_palette.empty() == invocation.remap_file.empty())
        return "tile remap needs --palette OLD or --map FILE, one of them";
    // Exactly one of the two is set, so later code can tell the source of the map by which name is
    // not empty.
    return {};
}
// The options that choose the colours a tile is drawn in, kept together so that tile show and tile
// extract take the same ones and the PNG can match what the terminal shows. option_input_format is
// among them because --palette may name a palette file.
constexpr std::uint64_t tile_colour_options = option_palette | option_input_format | option_swap | option_shade;
// The file that update, convert and swap update read. For swap update it may also be a remap.
constexpr OperandInfo in{"IN", OperandKind::input, false};
// Used by convert alone, which takes its output as a second operand; extract, swap extract and
// tile extract take theirs with -o.
constexpr OperandInfo out{"OUT", OperandKind::output, false};

// The fields are the id, the name, the operands, the option bits, the help sections, the check or
// null, the one-line summary, the full help and the function to run. Operands fill their array
// from the front, and the places left over have a null name, which operands_of relies on. A name
// with a space, such as "swap list", also makes its first word a group; no other list of groups
// exists. Option bits and check belong together: a check that reads a field needs the option that
// fills it among the bits. The help texts are broken into lines by hand.
const CommandInfo commands[] = {
    {CommandId::extract, "extract", {name}, option_output | option_format | option_from | option_game | places,
     section_palettes | section_formats, nullptr,
     "write a game palette to a palette file",
     "Writes the palette NAME from its game file to OUT; by default to the palette's\n"
     "usual name with the format's extension (D3DWATER.PAL, GAME.GPL). The format is\n"
     "-f, else the one OUT's extension names, else jasc.",
     run_extract},
    {CommandId::update, "update", {name, in},
     option_input_format | option_input_format_f | option_to | option_palette_only | option_new | option_swaps |
         option_shades | option_translucency | option_fullbright | option_match | option_game | places | option_dry_run |
         option_remap_art,
     section_palettes | section_formats, remap_art_for_game,
     "write a palette file into the game's palette",
     "Reads the palette file IN whole and checks it; only then writes its colours\n"
     "over the palette NAME in the game file, changing nothing else there. IN's\n"
     "format is -i, else the one its content tells. A game file found only inside\n"
     "the archive becomes a new loose file beside the archive (with --mod, in the\n"
     "mod). For game, the tables of PALETTE.DAT are rebuilt for the new colours,\n"
     "keeping its number of shades and its fullbright colours; --palette-only\n"
     "writes the palette alone. --dry-run prints the colours that would change, as\n"
     "diff does, and what would be written, and writes nothing. For game,\n"
     "--remap-art rewrites every tile file in the same step so that each pixel\n"
     "keeps the colour it showed (the new palette's nearest, fullbright colours\n"
     "onto fullbright ones); its dry run says how many files and pixels would\n"
     "change and what the remap costs in OKLab.",
     run_update},
    {CommandId::convert, "convert", {in, out}, option_format | option_input_format, section_formats, nullptr,
     "turn a palette file into another format",
     "Reads the palette file IN and writes it to OUT (- for standard output) in the\n"
     "format -f, else the one OUT's extension names, else jasc. IN's format is -i,\n"
     "else the one its content tells.",
     run_convert},
    {CommandId::show, "show", {{"SOURCE", OperandKind::source, false}},
     option_input_format | option_input_format_f | option_from | option_game | places,
     section_palettes | section_formats, options_for_source,
     "show a palette's colours",
     "Shows the palette SOURCE, a palette NAME or a palette file (format -i, else\n"
     "the one its content tells), as a 16 x 16 grid of colour swatches. When\n"
     "standard output is not a terminal, or NO_COLOR is set, prints one line per\n"
     "colour instead: index, red, green and blue from 0 to 255, and #rrggbb.",
     run_show},
    {CommandId::diff, "diff", {{"A", OperandKind::source, false}, {"B", OperandKind::second_source, false}},
     option_input_format | option_input_format_f | option_from | option_game | places, section_palettes | section_formats,
     options_for_two_sources,
     "compare two palettes entry by entry",
     "Compares the palettes A and B, each a palette NAME or a palette file (format\n"
     "-i, else the one its content tells), colour by colour: one line for each that\n"
     "differs, its index, A's red, green and blue as the game files hold them (0 to\n"
     "63) and #rrggbb, then B's, then dE, their distance in OKLab (0 to about 1);\n"
     "then a summary line. On a terminal each line starts with A's colour beside\n"
     "B's. Exit status: 0 the same, 1 different, 2 trouble.",
     run_diff},
    {CommandId::list, "list", {}, option_from | option_game | places, 0, nullptr,
     "say where each palette is read from",
     "Says for each palette which file it is read from (a game file, or its copy\n"
     "inside the GRP archive) and whether it is there whole. With --mod, then says\n"
     "for each of the game's files whether it comes from the mod, the game's folder\n"
     "or the game's archive.",
     run_list},
    {CommandId::check, "check", {}, option_from | option_game | places, 0, nullptr,
     "check the palette data against the engine's rules",
     "Checks the game's palette data against the engine's rules: the files' layouts;\n"
     "LOOKUP.DAT's swap tables (pal number 0, a number twice, 128 or more, over 250,\n"
     "entry 255 not 255); levels above 63; colours that repeat earlier ones; shade\n"
     "and translucency tables not built for the palette (then run paltrove tables).\n"
     "Prints one line per finding, FILE: what is wrong, then a summary. Exit\n"
     "status: 0 nothing found, 1 something found, 2 trouble.",
     run_check},
    {CommandId::tables, "tables", {{"FILE", OperandKind::input, true}},
     option_shades | option_translucency | option_fullbright | option_match | option_game | places | option_swaps |
         option_dry_run, 0,
     table_options_in_range,
     "rebuild the shade and translucency tables of PALETTE.DAT",
     "Builds the shade and translucency tables of FILE (default PALETTE.DAT) for its\n"
     "own palette, keeping the palette and whatever follows the tables. Without\n"
     "--fullbright, the colours the old tables keep at every shade stay fullbright.\n"
     "A file found only inside the GRP archive becomes a new loose file. In Blood,\n"
     "NORMAL.PLU and TRANS.TLU are rebuilt for BLOOD.PAL (FILE: the file or archive\n"
     "it is read from), as loose files; --swaps rebuilds the other PLU files too.\n"
     "--dry-run says how many shade and translucency entries would change, and\n"
     "writes nothing.",
     run_tables},
    {CommandId::swap_list, "swap list", {}, option_from | option_game | places, 0, nullptr,
     "list the palette swap tables of LOOKUP.DAT",
     "Prints a line for each record of LOOKUP.DAT, in file order: its pal number,\n"
     "then how many colours its swap table changes and which (\"21  changes 32\n"
     "colours: 192-223 -> 112-143\"). A record that a later one of its number\n"
     "overrides, and a table whose entry 255 is not 255, are marked.",
     run_swap_list},
    {CommandId::swap_show, "swap show", {pal}, option_shade | option_tile | option_from | option_game | places, 0, nullptr,
     "show a palette swap's colours beside the palette's",
     "Shows the colours as they are and as pal P shows them, side by side, as two\n"
     "16 x 16 grids of swatches; with --shade S, both through shade table S of\n"
     "PALETTE.DAT. When standard output is not a terminal, or NO_COLOR is set,\n"
     "prints one line per colour instead: i r g b #rrggbb -> j r g b #rrggbb, where\n"
     "j is the colour that pal P draws in place of colour i. With --tile N, tile N\n"
     "of the game's art as it is and under pal P, side by side, as tile show draws.",
     run_swap_show},
    {CommandId::swap_extract, "swap extract", {pal},
     option_output | option_swap_format | option_shade | option_from | option_game | places, section_formats,
     shade_for_colours,
     "write the colours of a palette swap to a palette file",
     "Writes the colours as pal P shows them to OUT as a palette file: colour i is\n"
     "the game palette's colour of the table's entry i (through shade table S with\n"
     "--shade S). By default OUT is SWAPnnn with the format's extension (SWAP021.PAL).\n"
     "-f remap writes the table's own 256 bytes (SWAP021.RMP), which the ports'\n"
     "definition files load as a remap.",
     run_swap_extract},
    {CommandId::swap_update, "swap update", {pal, in},
     option_swap_input_format | option_swap_input_format_f | option_to | option_game | places | option_dry_run, section_formats,
     nullptr,
     "write a palette file or a remap as a palette swap",
     "Reads IN whole and writes it as pal P's swap table. IN is a palette file (its\n"
     "format -i, else the one its content tells) or a remap: -i remap, a name ending\n"
     "in .rmp, or any file of exactly 256 bytes. Of a palette file, a colour that is\n"
     "the one the table shows now keeps its entry; any other becomes the nearest\n"
     "colour of the game palette. Entry 255 stays 255. A new number is added.",
     run_swap_update},
    {CommandId::swap_make, "swap make", {pal},
     option_start | option_map | option_hue | option_on | option_to | option_game | places | option_dry_run,
     0, nullptr,
     "build a palette swap from colour ranges and hue turns",
     "Builds a swap table and writes it as pal P: from the identity, or from pal Q's\n"
     "table with --start Q, each step applied in the order given. --map A-B=C-D\n"
     "sends the colours A to B linearly onto C to D (which may run downwards).\n"
     "--hue DEG --on A-B turns the hue of the colours that A to B show by DEG degrees\n"
     "(OKLCh, lightness and chroma kept) and takes the game palette's nearest colour.\n"
     "Entry 255, the transparent colour, stays 255.",
     run_swap_make},
    {CommandId::swap_remove, "swap remove", {pal}, option_to | option_game | places | option_dry_run, 0, nullptr,
     "remove a palette swap",
     "Removes every record of pal P from LOOKUP.DAT.",
     run_swap_remove},
    {CommandId::tile_show, "tile show", {tile_number}, tile_colour_options | option_from | option_game | places,
     section_palettes, nullptr,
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
    {CommandId::tile_extract, "tile extract", {tile_numbers}, option_output | tile_colour_options | option_from | option_game | places,
     section_palettes, nullptr,
     "write a tile of the game's art to an indexed PNG file",
     "Writes tile N as an indexed PNG image of its own size to OUT, by default\n"
     "TILEnnnn.PNG (TILE0042.PNG; - for standard output). Its pixels keep their\n"
     "colour indexes; its palette is the colours as drawn: those of --palette through\n"
     "the swap table of pal P and then shade table S, as tile show draws them.\n"
     "Colour 255 is transparent. N may be a range A-B: each tile of it that is not\n"
     "empty is written as TILEnnnn.PNG into OUT, a directory (default: here).",
     run_tile_extract},
    {CommandId::tile_list, "tile list", {}, option_from | option_game | places, 0, nullptr,
     "list the game's tile files",
     "Lists the game's tile files, TILES000.ART up to the first number that is not\n"
     "there: where each is read from (a loose file, or its copy inside the GRP\n"
     "archive), the tile numbers it holds and how many of those are not empty. Of\n"
     "two files that hold a number, the later one's tile is the game's.",
     run_tile_list},
    {CommandId::tile_import, "tile import", {tile_numbers, {"IMAGE", OperandKind::input, false}},
     option_dither | option_import_fullbright | option_game | places | option_dry_run, 0, nullptr,
     "make a PNG image a tile of the game's art",
     "Makes the PNG image IMAGE (indexed, grey or RGB, with or without alpha) tile\n"
     "N, of the image's size (up to 32767 each way). A pixel of alpha below 128 is\n"
     "transparent (colour 255); every other pixel becomes the game palette's nearest\n"
     "colour in OKLab, never a fullbright one unless --fullbright is given, with\n"
     "--dither by error diffusion. An image whose palette is the game palette as\n"
     "tile extract writes it keeps its indexes. The tile file is rewritten whole as\n"
     "a loose file, every other tile as it was; a number no file holds goes into a\n"
     "new TILESnnn.ART. With a range A-B, IMAGE is a directory: each TILEnnnn.PNG\n"
     "there of the range is imported, as one change. --dry-run draws the tile and\n"
     "says what would be written.",
     run_tile_import},
    {CommandId::tile_remap, "tile remap", {}, option_old_palette | option_input_format | option_remap_file | option_tiles |
         option_game | places | option_dry_run, section_formats, one_remap,
     "remap the colours of the game's art",
     "Rewrites the tile files so that every pixel keeps its colour: with --palette\n"
     "OLD, the palette file the art was painted for, pixel value i becomes the game\n"
     "palette's colour nearest to OLD's colour i (fullbright colours onto fullbright\n"
     "ones, 255 kept; OLD's format is -i, else the one its content tells); with\n"
     "--map FILE, a remap of 256 bytes, value i becomes byte i. --tiles A-B remaps\n"
     "those tiles only. A file that would not change is not written. --dry-run\n"
     "says how many files and pixels would change.",
     run_tile_remap},
    {CommandId::pack, "pack", {{"DIR", OperandKind::input, false}}, option_archive_output | option_dry_run, 0,
     archive_to_pack,
     "pack a mod's folder into one GRP or ZIP file",
     "Packs the files of the folder DIR into the archive -o names, which the ports\n"
     "load as a mod. MOD.grp: DIR's own files (no folders), their names upper case,\n"
     "each at most 12 characters, in name order. MOD.zip or MOD.pk3: DIR's files\n"
     "with their folders, names in byte order, every time stamp 1980-01-01, each\n"
     "deflated where that makes it smaller, else stored: the same DIR always gives\n"
     "the same bytes. The archive is written whole or not at all; --dry-run lists\n"
     "what would go in, and writes nothing.",
     run_pack},
};

}  // namespace

// The view covers a static array, so it stays valid for the whole run. The entries come in table
// order, with the repeated spellings included; a caller has to pick by a command's bits and not by
// spelling alone.
std::span<const OptionInfo> option_table() { return options; }

// A view of the static array in the order written above, in which the commands of a group stand
// next to each other.
std::span<const CommandInfo> command_table() { return commands; }

// The whole name has to match, letter case included. A command of a group is found only with both
// words joined by one space: "swap list" finds it, "swap" alone does not.
const CommandInfo* command_by_name(std::string_view name) {
    // The loop variable must stay a reference, since its address is returned. With a copy, the
    // caller would get a pointer to an object that is gone.
    for (const CommandInfo& command : commands)
        if (name == command.name) return &command;
    // Null covers an unknown word and a group's word alike, so a caller that wants to tell them
    // apart asks is_command_group. A pointer that is not null stays valid for the whole run.
    return nullptr;
}

// Tells whether the word is the first part of a two-word command, worked out from the command
// names themselves. Adding "tile something" to the table needs no change here.
bool is_command_group(std::string_view word) {
    for (const CommandInfo& command : commands) {
        const std::string_view name = command.name;
        // The length is compared first, which keeps name[word.size()] inside the name. The space
        // then demands a whole word: for "swap", character 4 of "swap list" is the space, so it is
        // a group; for "swa", character 3 is "p", so it is not. An empty word fails as well, since
        // no name starts with a space.
        if (name.size() > word.size() && name.starts_with(word) && name[word.size()] == ' ') return true;
    }
    // Also the answer for a full command name: "show" is no longer than the command show, and
    // "swap show" does not begin with it.
    return false;
}

// Turns the fixed-size operand array into a view of the entries in use, so that callers need not
// know about the unused places.
std::span<const OperandInfo> operands_of(const CommandInfo& command) {
    // Counts up to the first null name. The bound is tested before the entry is read, so an array
    // filled to max_operands, with no null name at its end, is not read past. For update the count
    // is 2, for tables 1 and for list 0. A gap in the array would hide the operands after it.
    std::size_t count = 0;
    while (count < max_operands && command.operands[count].name != nullptr) ++count;
    // The view points into `command` itself, so it must not outlive it. That holds for entries of
    // the table, but not for a temporary copy of one. A command without operands gives an empty
    // view.
    return {command.operands, count};
}

}  // namespace cli
