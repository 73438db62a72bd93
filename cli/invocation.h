// What one run of the command line is asked to do, as the argument parser leaves it: plain
// data, checked for everything that can be checked without opening a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "game/games.h"
#include "ops/table_options.h"
#include "tables/colour_space.h"
#include "tables/swap_tables.h"
#include "tables/tables.h"

namespace cli {

struct CommandInfo;

enum class Request : std::uint8_t { run, general_help, command_help, group_help, version };

struct Invocation {
    Request request = Request::run;
    const CommandInfo* command = nullptr;  // null for the general help, a group's help and the version
    std::string group;                     // the group of commands whose help is asked for ("swap")
    std::string palette;                   // NAME, or SOURCE (--palette's too) when it names a palette; empty for none
    const game::GameInfo* game = nullptr;  // --game; null for the game whose files are here
    std::string input;                     // IN, SOURCE (--palette's too) when it is a file, FILE of tables
    std::string second_palette;            // diff's B when it names a palette
    std::string second_input;              // diff's B when it is a file
    std::string output;                    // -o OUT, or convert's OUT; "-" is standard output
    std::optional<formats::Format> format;        // -f
    std::optional<formats::Format> input_format;  // -i (convert)
    std::string game_file;                 // --from or --to; empty for the current directory's
    std::string mod;                       // --mod DIR (or PALTROVE_MOD): reads look there first, writes go there
    std::string game_directory;            // --game-dir DIR: where the game is; empty for the current directory
    bool palette_only = false;
    bool make_new = false;                 // update game --new: a game palette where there is none
    bool rebuild_swaps = false;            // tables --swaps
    bool dry_run = false;                  // --dry-run: everything but the write
    std::optional<int> shades;
    std::optional<int> translucency_percent;
    std::optional<tables::Fullbright> fullbright;
    std::optional<tables::Match> match;
    // The swap commands.
    int pal = 0;                           // P, 1 to 255
    bool remap = false;                    // -f remap: the swap table's own 256 bytes, not a palette file
    std::optional<int> shade;              // --shade S
    std::optional<int> start_pal;          // --start Q
    std::vector<tables::SwapStep> swap_steps;  // --map and --hue with its --on, in the order given
    std::optional<std::uint32_t> tile;     // N of the tile commands
    std::optional<int> swap;               // --swap P
    // The art: tile import, tile remap, tile extract A-B, update game --remap-art.
    std::optional<std::uint32_t> last_tile;  // B of a range A-B (tile is A)
    bool dither = false;                   // tile import --dither
    bool import_fullbright = false;        // tile import --fullbright: the fullbright colours are targets too
    bool remap_art = false;                // update game --remap-art
    std::optional<std::uint32_t> tiles_first;  // tile remap --tiles A-B
    std::optional<std::uint32_t> tiles_last;
    std::string old_palette;               // tile remap --palette OLD: a palette file
    std::string remap_file;                // tile remap --map FILE: a remap of 256 bytes
};

// The table options that were given.
inline ops::TableOptions table_options(const Invocation& invocation) {
    return {invocation.shades, invocation.translucency_percent, invocation.fullbright, invocation.match};
}

}  // namespace cli
