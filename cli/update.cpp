// update NAME IN [-i FORMAT] [--to FILE] [--palette-only] [--new] [--dry-run]: a palette file into
// the game's data.
//
// IN is read whole and checked before anything else is looked at; the update itself is the
// operation the interactive program makes too (ops/palette_update.h), one change of the game's
// files (game/change.h): read and written under their update locks, or only described for
// --dry-run, with the colours that would change as diff prints them.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/game_change.h"
#include "cli/game_choice.h"
#include "cli/palette_file_reading.h"
#include "cli/table_changes.h"
#include "ops/palette_update.h"
#include "pictures/console_output.h"
#include "pictures/palette_diff.h"

namespace cli {

namespace {

// The PLU files of Blood that an update of its game palette leaves as they were.
std::string not_rebuilt(int plus, const char* would_be) {
    return std::to_string(plus) + " more PLU files " + would_be + " rebuilt for the new palette; --swaps rebuilds them";
}

// What a dry run says of the update: the colours that would change, then the tables' changes.
std::string describe_update(const ops::PaletteUpdatePlan& plan, const game::GamePalette& colours,
                            const Console& console) {
    std::string description;
    if (plan.before)
        description = pictures::render_palette_diff(*plan.before, colours,
                                                    pictures::palette_changes(*plan.before, colours, plan.levels),
                                                    pictures::show_style(console), plan.levels);
    else if (plan.change.writes.back().creates)
        description = plan.change.writes.back().target + " is not there yet: it would be made with this palette\n";
    if (plan.old_tables) description += describe_table_changes(*plan.old_tables, plan.rebuilt_file);
    if (plan.plus_not_rebuilt > 0) description += not_rebuilt(plan.plus_not_rebuilt, "would not be") + "\n";
    if (plan.art_remap) description += "--remap-art: " + ops::describe_art_remap(*plan.art_remap, true) + "\n";
    return description;
}

}  // namespace

Status run_update(const Invocation& invocation, const Console& console) {
    const common::Result<PaletteOfGame> chosen = chosen_palette(invocation);
    if (!chosen) return chosen.failure();
    ops::PaletteUpdate update;
    update.game = chosen->game;
    update.palette = chosen->palette;
    if (!invocation.game_file.empty()) update.to = invocation.game_file;
    update.input = invocation.input;
    update.palette_only = invocation.palette_only;
    update.make_new = invocation.make_new;
    update.rebuild_swaps = invocation.rebuild_swaps;
    update.remap_art = invocation.remap_art;
    update.table_options = table_options(invocation);
    if (Status failure = ops::check_palette_update(update)) return failure;
    const common::Result<game::GamePalette> colours =
        read_palette_file(invocation.input, invocation.input_format, update.palette->levels);
    if (!colours) return colours.failure();
    update.colours = *colours;

    int plus_not_rebuilt = 0;
    const Status failure = change_game_files(
        invocation, console, [&] { return ops::palette_update_targets(update); },
        [&]() -> common::Result<game::Change> {
            common::Result<ops::PaletteUpdatePlan> plan = ops::plan_palette_update(update);
            if (!plan) return plan.failure();
            plus_not_rebuilt = plan->plus_not_rebuilt;
            if (invocation.dry_run) plan->change.description = describe_update(*plan, update.colours, console);
            return std::move(plan->change);
        });
    if (failure) return failure;
    if (plus_not_rebuilt > 0 && !invocation.dry_run)
        std::fprintf(stderr, "paltrove: note: %s\n", not_rebuilt(plus_not_rebuilt, "were not").c_str());
    return std::nullopt;
}

}  // namespace cli
