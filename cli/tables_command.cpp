// tables [FILE] [--shades S] [--translucency P] [--fullbright LIST] [--match M] [--swaps]
// [--dry-run]: the shade and translucency tables rebuilt for the game palette as it is, as one
// change of the game's files (game/change.h).
#include "cli/commands.h"
#include "cli/game_change.h"
#include "cli/game_choice.h"
#include "cli/table_changes.h"
#include "ops/table_rebuild.h"

namespace cli {

Status run_tables(const Invocation& invocation, const Console& console) {
    const common::Result<const game::GameInfo*> chosen = chosen_game(invocation);
    if (!chosen) return chosen.failure();
    ops::TableRebuild rebuild;
    rebuild.game = *chosen;
    if (!invocation.input.empty()) rebuild.from = invocation.input;
    rebuild.options = table_options(invocation);
    rebuild.rebuild_swaps = invocation.rebuild_swaps;
    return change_game_files(
        invocation, console, [&] { return ops::table_rebuild_targets(rebuild); },
        [&]() -> common::Result<game::Change> {
            common::Result<ops::TableRebuildPlan> plan = ops::plan_table_rebuild(rebuild);
            if (!plan) return plan.failure();
            if (invocation.dry_run && plan->old_tables)
                plan->change.description = describe_table_changes(*plan->old_tables, plan->change.writes.front().bytes);
            return std::move(plan->change);
        });
}

}  // namespace cli
