/*
 * Plans the rebuild of the shade and translucency tables for the palette the game has now. The
 * game's table source decides the path: PALETTE.DAT is read, parsed and built anew as a whole,
 * while for PLU files the palette is read and handed to plan_plu_tables. table_rebuild_targets
 * names the files ahead of the plan, so it has to take the same branch from the same request.
 */
#include "ops/table_rebuild.h"

#include "game/game_file.h"
#include "game/named_palette.h"
#include "ops/plu_tables.h"
#include "tables/tables.h"

namespace ops {

namespace {

std::optional<std::string_view> from_of(const TableRebuild& rebuild) {
    if (!rebuild.from) return std::nullopt;
    return std::string_view(*rebuild.from);
}

// The game must have a game palette, as the pointer to it is followed at once.
common::Result<TableRebuildPlan> plan_blood_tables(const TableRebuild& rebuild) {
    const game::PaletteInfo& palette = *game::game_palette_of(*rebuild.game);
    const common::Result<game::PalettePlace> place = game::locate_palette(*rebuild.game, palette, from_of(rebuild));
    if (!place) return place.failure();
    const common::Result<game::GamePalette> colours = game::read_palette(*place);
    if (!colours) return colours.failure();
    common::Result<PluRebuild> tables =
        plan_plu_tables(*rebuild.game, *colours, rebuild.options, rebuild.rebuild_swaps, from_of(rebuild));
    if (!tables) return tables.failure();
    // Only the writes are filled in, so callers must test old_tables before they use the old
    // layout.
    TableRebuildPlan plan;
    plan.change.writes = std::move(tables->writes);
    return plan;
}

}  // namespace

common::Result<std::vector<std::string>> table_rebuild_targets(const TableRebuild& rebuild) {
    if (rebuild.game->tables == game::TableSource::plu_files)
        return plu_table_targets(*rebuild.game, rebuild.rebuild_swaps, from_of(rebuild));
    const common::Result<game::GameFile> file =
        game::locate_game_file(*rebuild.game, game::palette_dat_file_name, from_of(rebuild));
    if (!file) return file.failure();
    return std::vector<std::string>{game::file_written(*file, game::palette_dat_file_name)};
}

common::Result<TableRebuildPlan> plan_table_rebuild(const TableRebuild& rebuild) {
    if (rebuild.game->tables == game::TableSource::plu_files) return plan_blood_tables(rebuild);
    // Refused before a file is looked for, so the option is not silently ignored.
    if (rebuild.rebuild_swaps) return common::failed(game::palette_dat_file_name, "--swaps is for Blood's PLU files");
    const common::Result<game::GameFile> file =
        game::locate_game_file(*rebuild.game, game::palette_dat_file_name, from_of(rebuild));
    if (!file) return file.failure();
    const common::Result<std::string> target = game::update_target(*file, game::palette_dat_file_name);
    if (!target) return target.failure();
    if (game::changed_in_place(*file))
        if (common::Status failure = game::check_writable(*target)) return *failure;

    TableRebuildPlan plan;
    // Read into the plan and not into a local, because the layout parsed next is views into these
    // bytes. A moved vector keeps its buffer, so the views hold when the plan is returned; in a
    // copied plan they would still point into the first one.
    if (common::Status failure = game::read_whole_game_file(*file, plan.old_file)) return *failure;
    const common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(plan.old_file);
    if (!layout) return layout.failure().about(game::describe(*file));
    plan.old_tables = *layout;
    // The options were checked by the argument parser, and the file's own shade count by its layout.
    const tables::TableSettings settings = with_table_options(tables::settings_for(*layout), rebuild.options);
    // Colours and trailing part are passed on from the old layout; the tables between are built
    // from the settings.
    plan.change.writes.push_back(game::whole_file_write(
        *target, tables::build_palette_dat(layout->colours, settings, layout->trailing), !game::changed_in_place(*file)));
    return plan;
}

}  // namespace ops
