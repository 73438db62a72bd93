// swap list [--from FILE]: a line for each record of LOOKUP.DAT, in file order.
#include "cli/commands.h"
#include "pictures/console_output.h"
#include "cli/swap_commands.h"
#include "game/swap_listing.h"

namespace cli {

Status run_swap_list(const Invocation& invocation, const Console& console) {
    ops::SwapFile swaps;
    if (Status failure = read_swap_file(invocation, ops::SwapAccess::read, swaps)) return failure;
    std::string listing;
    for (const std::string& line : game::swap_list_lines(swaps.records)) listing += line + "\n";
    return write_to_console(console, listing);
}

}  // namespace cli
