// swap remove P [--to FILE]: every record of pal P taken out of LOOKUP.DAT, which is rewritten
// whole (its count and its palettes' place change).
#include "cli/commands.h"
#include "cli/swap_files.h"

namespace cli {

Status run_swap_remove(const Invocation& invocation, const Console&) {
    SwapFile swaps;
    if (Status failure = read_swap_file(invocation, SwapAccess::write, swaps)) return failure;
    const common::Result<game::LookupEdit> edit = game::remove_swap_tables(swaps.records, invocation.pal);
    if (!edit) return edit.failure().about(game::describe(swaps.file));
    return write_swap_edit(swaps, *edit);
}

}  // namespace cli
