// swap make P [--start Q] [--map A-B=C-D]... [--hue DEG --on A-B]... [--to FILE]: a table built
// from the identity, or from pal Q's table, by the steps in the order given, written as pal P's.
#include <algorithm>

#include "cli/commands.h"
#include "cli/swap_commands.h"
#include "tables/swap_tables.h"

namespace cli {

namespace {

// Pal P's table as the steps build it, from the swap tables as they are read.
common::Result<game::SwapTable> built_table(const ops::SwapFile& swaps, const Invocation& invocation) {
    game::SwapTable start = tables::identity_swap_table();
    if (invocation.start_pal) {
        const common::Result<game::SwapTable> table = ops::table_in_effect(swaps, *invocation.start_pal);
        if (!table) return table.failure();
        start = *table;
    }
    // Only a hue turn matches colours, so only then is the game palette read.
    const bool turns_hues =
        std::any_of(invocation.swap_steps.begin(), invocation.swap_steps.end(),
                    [](const tables::SwapStep& step) { return step.kind == tables::SwapStep::Kind::hue; });
    std::optional<game::GamePalette> palette;
    if (turns_hues) {
        const common::Result<ops::SwapColours> colours = ops::read_swap_colours(swaps, invocation.shade, "to turn hues");
        if (!colours) return colours.failure();
        palette = colours->palette;
    }
    return tables::build_swap_table(start, invocation.swap_steps, palette ? &*palette : nullptr, swaps.levels);
}

}  // namespace

Status run_swap_make(const Invocation& invocation, const Console& console) {
    return change_swap(invocation, console, [&](const ops::SwapFile& swaps) -> common::Result<std::optional<game::SwapTable>> {
        const common::Result<game::SwapTable> table = built_table(swaps, invocation);
        if (!table) return table.failure();
        return std::optional(*table);
    });
}

}  // namespace cli
