// swap remove P [--to FILE]: every record of pal P taken out of LOOKUP.DAT, which is rewritten
// whole (its count and its palettes' place change).
#include "cli/commands.h"
#include "cli/swap_commands.h"

namespace cli {

Status run_swap_remove(const Invocation& invocation, const Console& console) {
    return change_swap(invocation, console, [](const ops::SwapFile&) -> common::Result<std::optional<game::SwapTable>> {
        return std::optional<game::SwapTable>();
    });
}

}  // namespace cli
