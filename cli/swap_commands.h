// What the swap commands share on the command line: the swap tables an invocation asks about,
// the form and name of a swap's file, and the one change of the swap tables.
#pragma once

#include <string>
#include <string_view>

#include "cli/commands.h"
#include "formats/formats.h"
#include "ops/swap_tables.h"

namespace cli {

// The game (--game, or the one whose files are here), --from or --to, and --shade.
common::Result<ops::SwapQuery> swap_query(const Invocation& invocation);

// The swap tables of the invocation's game, as ops::read_swap_file reads them.
Status read_swap_file(const Invocation& invocation, ops::SwapAccess access, ops::SwapFile& swaps);

// The form of a swap's file: a palette file in a format, or the table's own bytes.
struct SwapFileForm {
    bool remap;
    formats::Format format;  // when not a remap
};

// The form a swap's file is written in: -f, else the one the name's extension names (.rmp a
// remap), else jasc.
SwapFileForm output_form(const Invocation& invocation, const std::string& output);

// "SWAP021" and the extension, upper case as the palettes' usual names are: SWAP021.PAL.
std::string swap_file_name(int pal, std::string_view extension);

// P's table built by `build` and written (ops::plan_swap_change), under the file's update lock, or
// with --dry-run only said.
Status change_swap(const Invocation& invocation, const Console& console, const ops::SwapBuild& build);

}  // namespace cli
