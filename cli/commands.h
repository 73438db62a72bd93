// The commands of the command line as one table: their names, operands, options, help texts,
// the rules each checks and the function that carries each out. The parser, the usage lines, the
// help texts and the dispatcher all work from this table; nothing else lists the commands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "cli/invocation.h"
#include "cli/option_values.h"
#include "pictures/console.h"
#include "common/failure.h"

namespace cli {

using common::Failure;
using common::Status;

using pictures::Console;

// What a command that answers a question gives back (diff: do the palettes differ; check: is
// anything wrong): the answer, or the failure that kept it from one. Its exit status is 0 for
// nothing found, 1 for something found and 2 for trouble, as diff(1) and grep(1) have it.
struct Verdict {
    Status failure;
    bool found = false;
};

// How a command is carried out: most do a job and fail or not (exit 0 or 1); some answer.
struct Handler {
    using Run = Status (*)(const Invocation&, const Console&);
    using Judge = Verdict (*)(const Invocation&, const Console&);

    Run run = nullptr;
    Judge judge = nullptr;

    constexpr Handler(Run job) : run(job) {}
    constexpr Handler(Judge question) : judge(question) {}
};

enum class CommandId : std::uint8_t {
    extract,
    update,
    convert,
    show,
    list,
    tables,
    swap_list,
    swap_show,
    swap_extract,
    swap_update,
    swap_make,
    swap_remove,
    tile_show,
    tile_extract,
    tile_list,
    tile_import,
    tile_remap,
    diff,
    check,
    pack,
};

// The options, as bits of a command's set.
enum Option : std::uint64_t {
    option_output = std::uint64_t{1} << 0,
    option_format = std::uint64_t{1} << 1,        // -f: the format of the palette file written
    option_input_format = std::uint64_t{1} << 2,  // -i: the format of the palette file read
    option_from = std::uint64_t{1} << 3,
    option_to = std::uint64_t{1} << 4,
    option_palette_only = std::uint64_t{1} << 5,
    option_shades = std::uint64_t{1} << 6,
    option_translucency = std::uint64_t{1} << 7,
    option_fullbright = std::uint64_t{1} << 8,
    option_match = std::uint64_t{1} << 9,
    option_game = std::uint64_t{1} << 10,
    option_help = std::uint64_t{1} << 11,     // every command takes it
    option_version = std::uint64_t{1} << 12,  // only before a command
    // -f of swap extract: a palette format, or remap.
    option_swap_format = std::uint64_t{1} << 13,
    option_shade = std::uint64_t{1} << 14,
    option_start = std::uint64_t{1} << 15,
    option_map = std::uint64_t{1} << 16,   // repeatable; a step of the table's build
    option_hue = std::uint64_t{1} << 17,   // repeatable; a step, with the --on that follows it
    option_on = std::uint64_t{1} << 18,
    option_swaps = std::uint64_t{1} << 19,
    option_palette = std::uint64_t{1} << 20,
    option_swap = std::uint64_t{1} << 21,
    option_tile = std::uint64_t{1} << 22,     // swap show --tile N
    option_dry_run = std::uint64_t{1} << 23,  // every command that writes a game file takes it
    option_dither = std::uint64_t{1} << 30,             // tile import --dither
    option_import_fullbright = std::uint64_t{1} << 31,  // tile import --fullbright (tables' takes a LIST)
    option_remap_art = std::uint64_t{1} << 32,          // update game --remap-art
    option_tiles = std::uint64_t{1} << 33,              // tile remap --tiles A-B
    option_old_palette = std::uint64_t{1} << 34,        // tile remap --palette OLD
    option_remap_file = std::uint64_t{1} << 35,         // tile remap --map FILE (swap make's takes a step)
    // -f where it has always named the format of the file read (update, show, diff): -i's
    // older spelling, still taken.
    option_input_format_f = std::uint64_t{1} << 44,
    // -i of swap update, and its older -f: a palette format, or remap.
    option_swap_input_format = std::uint64_t{1} << 45,
    option_swap_input_format_f = std::uint64_t{1} << 46,
    option_new = std::uint64_t{1} << 38,      // update game --new: a game palette where there is none
    // The mod's options: --mod DIR on every command that reads or writes game files, --game-dir
    // where the game is found then, and pack's -o, the archive it writes.
    option_mod = std::uint64_t{1} << 24,
    option_game_dir = std::uint64_t{1} << 25,
    option_archive_output = std::uint64_t{1} << 26,
};

struct OptionInfo {
    Option option;
    const char* long_name;   // without the dashes
    char short_name;         // 0 for none
    const char* value_name;  // null for an option that takes no value
    const char* help;        // one line for the help texts
    // How a usage line shows it, where "[-o OUT]" does not say enough: "[--map A-B=C-D]..." for
    // an option that may be given again; "" for one that another's item shows ("[--hue DEG --on
    // A-B]..."). Null for the usual item.
    const char* usage_item;
    // Checks and stores its value; null for --help and --version, which the parser takes itself.
    ReadOption read;
};

std::span<const OptionInfo> option_table();

// What an operand is, and where the parser puts it in the Invocation.
enum class OperandKind : std::uint8_t {
    palette,  // a palette's NAME: Invocation::palette
    source,   // a palette's NAME or a palette file: Invocation::palette or Invocation::input
    second_source,  // the second of two: Invocation::second_palette or Invocation::second_input
    input,    // a file read: Invocation::input
    output,   // a file written: Invocation::output
    pal,      // a pal number, 1 to 255: Invocation::pal
    tile,     // a tile number: Invocation::tile
    tiles,    // a tile number N, or a range A-B: Invocation::tile, and Invocation::last_tile for B
};

struct OperandInfo {
    const char* name;  // as the usage line shows it: NAME, IN, OUT, SOURCE, FILE; null ends the list
    OperandKind kind;
    bool optional;
};

inline constexpr int max_operands = 3;

// The sections a command's help adds after its options.
enum HelpSection : unsigned {
    section_palettes = std::uint64_t{1} << 0,
    section_formats = std::uint64_t{1} << 1,
};

// A command's own rule on its words as a whole, after the operands are bound: the problem in
// plain words, or an empty string.
using Rule = std::string (*)(const Invocation&);

struct CommandInfo {
    CommandId id;
    const char* name;         // "extract", or for a command of a group "swap list"
    OperandInfo operands[max_operands];
    std::uint64_t options;    // the Option bits it takes, besides --help
    unsigned help_sections;   // HelpSection bits
    Rule rule;                // or null
    const char* summary;      // one line for the general help
    const char* description;  // the paragraph of the command's own help
    Handler handler;
};

std::span<const CommandInfo> command_table();

// The command of this name (exactly as written: commands are lower case). A command of a group
// has a name of two words, the group's and its own: "swap list".
const CommandInfo* command_by_name(std::string_view name);

// Whether `word` names a group of commands, the first word of some command's two.
bool is_command_group(std::string_view word);

// The operands of a command, in order.
std::span<const OperandInfo> operands_of(const CommandInfo& command);

// The handlers, one file each.
Status run_extract(const Invocation& invocation, const Console& console);
Status run_update(const Invocation& invocation, const Console& console);
Status run_convert(const Invocation& invocation, const Console& console);
Status run_show(const Invocation& invocation, const Console& console);
Status run_list(const Invocation& invocation, const Console& console);
Status run_tables(const Invocation& invocation, const Console& console);
Status run_swap_list(const Invocation& invocation, const Console& console);
Status run_swap_show(const Invocation& invocation, const Console& console);
Status run_swap_extract(const Invocation& invocation, const Console& console);
Status run_swap_update(const Invocation& invocation, const Console& console);
Status run_swap_make(const Invocation& invocation, const Console& console);
Status run_swap_remove(const Invocation& invocation, const Console& console);
Status run_tile_show(const Invocation& invocation, const Console& console);
Status run_tile_extract(const Invocation& invocation, const Console& console);
Status run_tile_list(const Invocation& invocation, const Console& console);
Status run_tile_import(const Invocation& invocation, const Console& console);
Status run_tile_remap(const Invocation& invocation, const Console& console);
Status run_tile_extract_range(const Invocation& invocation, const Console& console);
Status run_pack(const Invocation& invocation, const Console& console);
Verdict run_diff(const Invocation& invocation, const Console& console);
Verdict run_check(const Invocation& invocation, const Console& console);

}  // namespace cli
