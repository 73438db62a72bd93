// tile remap --palette OLD | --map FILE [--tiles A-B] [--dry-run]: the game's art remapped, every
// tile file that changes rewritten as one change (ops/art_remap.h). OLD or FILE is read and
// checked before any game file is looked at.
#include "cli/commands.h"
#include "cli/game_change.h"
#include "cli/game_choice.h"
#include "cli/palette_file_reading.h"
#include "formats/remap.h"
#include "ops/art_remap.h"
#include "os/files.h"

namespace cli {

Status run_tile_remap(const Invocation& invocation, const Console& console) {
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return game.failure();
    ops::ArtRemap remap;
    remap.game = *game;
    if (invocation.tiles_first) {
        remap.first = *invocation.tiles_first;
        remap.last = *invocation.tiles_last;
    }
    std::optional<game::GamePalette> old_colours;
    if (!invocation.remap_file.empty()) {
        std::vector<std::uint8_t> bytes;
        if (Status failure = os::read_whole_file(invocation.remap_file.c_str(), bytes, os::whole_file_limit, "remap"))
            return failure;
        const common::Result<game::SwapTable> table = formats::read_remap(bytes);
        if (!table) return table.failure().about(invocation.remap_file);
        std::copy(table->begin(), table->end(), remap.map.begin());
    } else {
        const game::PaletteInfo* palette = game::game_palette_of(**game);
        const common::Result<game::GamePalette> colours = read_palette_file(
            invocation.old_palette, invocation.input_format, palette != nullptr ? palette->levels : game::Levels::six_bit);
        if (!colours) return colours.failure();
        old_colours = *colours;
    }
    return change_game_files(
        invocation, console, [&] { return ops::art_remap_targets(*remap.game, std::nullopt); },
        [&]() -> common::Result<game::Change> {
            if (old_colours) {
                // Under the lock: the game palette and its tables as they are now.
                const common::Result<tables::PaletteRemap> between = ops::remap_from_palette(*remap.game, *old_colours);
                if (!between) return between.failure();
                remap.map = between->map;
                remap.cost = between->cost;
            }
            common::Result<ops::ArtRemapPlan> plan = ops::plan_art_remap(remap);
            if (!plan) return plan.failure();
            game::Change change{std::move(plan->writes), {}};
            if (invocation.dry_run) change.description = ops::describe_art_remap(plan->stats, true) + "\n";
            return change;
        });
}

}  // namespace cli
