// swap remove P [--to FILE]: every record of pal P taken out of LOOKUP.DAT, which is rewritten
// whole (its count and its palettes' place change).
#include "cli/commands.h"
#include "cli/swap_files.h"

namespace cli {

Status run_swap_remove(const Invocation& invocation, const Console&) {
    SwapFile swaps;
    if (Status failure = read_swap_file(invocation, SwapAccess::write, swaps)) return failure;
    return remove_swap(swaps, invocation.pal);
}

}  // namespace cli
