// swap make P [--start Q] [--map A-B=C-D]... [--hue DEG --on A-B]... [--to FILE]: a table built
// from the identity, or from pal Q's table, by the steps in the order given, written as pal P's.
#include <algorithm>

#include "cli/commands.h"
#include "cli/swap_files.h"
#include "tables/swap_tables.h"

namespace cli {

Status run_swap_make(const Invocation& invocation, const Console&) {
    SwapFile swaps;
    if (Status failure = read_swap_file(invocation, SwapAccess::write, swaps)) return failure;
    game::SwapTable start = tables::identity_swap_table();
    if (invocation.start_pal) {
        const common::Result<game::SwapTable> table = table_in_effect(swaps, *invocation.start_pal);
        if (!table) return table.failure();
        start = *table;
    }
    // Only a hue turn matches colours, so only then is the game palette read.
    const bool turns_hues =
        std::any_of(invocation.swap_steps.begin(), invocation.swap_steps.end(),
                    [](const tables::SwapStep& step) { return step.kind == tables::SwapStep::Kind::hue; });
    std::optional<game::GamePalette> palette;
    if (turns_hues) {
        const common::Result<GameColours> colours = read_game_colours(swaps, invocation, "to turn hues");
        if (!colours) return colours.failure();
        palette = colours->palette;
    }
    const common::Result<game::SwapTable> table =
        tables::build_swap_table(start, invocation.swap_steps, palette ? &*palette : nullptr, swaps.levels);
    if (!table) return table.failure();
    return put_swap(swaps, invocation.pal, *table);
}

}  // namespace cli
