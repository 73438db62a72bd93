#include "ops/palette_update.h"

#include "game/game_file.h"
#include "game/game_places.h"
#include "ops/plu_tables.h"
#include "os/files.h"
#include "tables/tables.h"

namespace ops {

namespace {

std::optional<std::string_view> from_of(const PaletteUpdate& update) {
    if (!update.to) return std::nullopt;
    return std::string_view(*update.to);
}

// The checks every update of an existing game file makes before it reads anything else; the
// file it writes.
common::Result<std::string> checked_target(const game::GameFile& file, const char* usual_name,
                                           const PaletteUpdate& update) {
    common::Result<std::string> target = game::update_target(file, usual_name);
    if (!target) return target;
    if (game::changed_in_place(file))
        if (common::Status failure = game::check_writable(*target)) return *failure;
    if (common::Status failure = game::refuse_input_that_is_target(update.input, *target)) return *failure;
    return target;
}

// Where Blood's tables are found for an update of its palette: in the archive --to names, or
// where the game's own files are when --to names the palette's loose file.
std::optional<std::string_view> tables_from(const PaletteUpdate& update) {
    if (!update.to || !game::taken_as_archive(*update.to)) return std::nullopt;
    return std::string_view(*update.to);
}

bool rebuilds_plu_tables(const PaletteUpdate& update) {
    return update.palette->is_game_palette && update.game->tables == game::TableSource::plu_files &&
           !update.palette_only;
}

// A palette over its 768 bytes in place: LOOKUP.DAT's, a palette file of its own, or the game
// palette's with --palette-only.
common::Result<PaletteUpdatePlan> plan_in_place(const PaletteUpdate& update, const game::GameFile& file,
                                                std::uint64_t offset) {
    const common::Result<std::string> target = checked_target(file, update.palette->game_file, update);
    if (!target) return target.failure();
    const game::PalettePlace place{file, offset};
    common::Result<game::GameWrite> write = game::plan_palette_write(place, *target, update.colours);
    if (!write) return write.failure();
    PaletteUpdatePlan plan;
    plan.change.writes.push_back(std::move(*write));
    // A short LOOKUP.DAT written at a palette's fixed offset past its end has no colours there yet.
    if (offset + game::palette_bytes <= file.size) {
        const common::Result<game::GamePalette> old_colours = game::read_palette(place);
        if (!old_colours) return old_colours.failure();
        plan.before = *old_colours;
    }
    plan.levels = update.palette->levels;
    return plan;
}

// The file an update of the game palette makes where there is none: PALETTE.DAT here, or the
// file --to names when nothing is there. Only a file that is not there at all is made: never an
// archive that lacks the member.
common::Result<std::string> new_game_palette_target(const PaletteUpdate& update, const common::Failure& absence) {
    if (!update.to) return game::new_file_path(update.palette->game_file);
    const common::Result<bool> there = os::exists(update.to->c_str());
    if (!there) return there.failure();
    if (*there) return absence;
    return *update.to;
}

common::Result<PaletteUpdatePlan> plan_new_game_palette(const PaletteUpdate& update, const common::Failure& absence) {
    if (!update.make_new && update.to) return absence;
    if (!update.make_new)
        return common::failed(update.palette->game_file,
                              "is not here, loose or in " + std::string(update.game->archive) +
                                  "; give --new to make a new one");
    const common::Result<std::string> target = new_game_palette_target(update, absence);
    if (!target) return target.failure();
    PaletteUpdatePlan plan;
    plan.levels = update.palette->levels;
    const std::span<const std::uint8_t> colours(update.colours.bytes, game::palette_bytes);
    if (update.palette_only) {
        plan.change.writes.push_back(game::whole_file_write(*target, {colours.begin(), colours.end()}, true));
        return plan;
    }
    tables::TableSettings settings;  // 32 shades, no fullbright colours
    settings = with_table_options(settings, update.table_options);
    plan.rebuilt_file = tables::build_palette_dat(update.colours, settings, {});
    plan.old_tables = game::PaletteDatLayout{};  // no tables: every one of them is added
    plan.change.writes.push_back(game::whole_file_write(*target, plan.rebuilt_file, true));
    return plan;
}

// PALETTE.DAT rebuilt whole for the new palette: the file's own number of shades and fullbright
// colours (32 and none for a file without tables), the bytes after its tables kept.
common::Result<PaletteUpdatePlan> plan_palette_dat(const PaletteUpdate& update, const game::GameFile& file) {
    const common::Result<std::string> target = checked_target(file, update.palette->game_file, update);
    if (!target) return target.failure();
    PaletteUpdatePlan plan;
    plan.levels = update.palette->levels;
    // Even --palette-only, which keeps the rest as it is, writes only into a file laid out as a
    // PALETTE.DAT: anything else is some other file, which it would spoil.
    if (common::Status failure = game::read_whole_game_file(file, plan.old_file)) return *failure;
    common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(plan.old_file);
    if (!layout) return layout.failure().about(game::describe(file));
    plan.before = layout->colours;
    if (update.palette_only) {
        common::Result<game::GameWrite> write =
            game::plan_palette_write(game::PalettePlace{file, 0}, *target, update.colours);
        if (!write) return write.failure();
        plan.change.writes.push_back(std::move(*write));
        return plan;
    }
    const tables::TableSettings settings = with_table_options(tables::settings_for(*layout), update.table_options);
    plan.rebuilt_file = tables::build_palette_dat(update.colours, settings, layout->trailing);
    plan.old_tables = *layout;
    plan.change.writes.push_back(game::whole_file_write(*target, plan.rebuilt_file, !game::changed_in_place(file)));
    return plan;
}

// Blood's game palette and its tables, one change: the tables first, so that the game still loads
// whole at every step (old palette with new tables at worst, never a new palette with old ones).
common::Result<PaletteUpdatePlan> plan_with_plu_tables(const PaletteUpdate& update, const game::GameFile& file) {
    common::Result<PaletteUpdatePlan> plan = plan_in_place(update, file, 0);
    if (!plan) return plan;
    common::Result<PluRebuild> tables =
        plan_plu_tables(*update.game, update.colours, update.table_options, update.rebuild_swaps, tables_from(update));
    if (!tables) return tables.failure();
    tables->writes.push_back(std::move(plan->change.writes.front()));
    plan->change.writes = std::move(tables->writes);
    plan->plus_not_rebuilt = tables->plus_not_rebuilt;
    return plan;
}

}  // namespace

common::Status check_palette_update(const PaletteUpdate& update) {
    const common::Result<game::GameFile> file =
        game::locate_game_file(*update.game, update.palette->game_file, from_of(update));
    if (!file) return file.failure().absent ? std::nullopt : file.status();
    common::Status failure = checked_target(*file, update.palette->game_file, update).status();
    // This look comes before the lock: a loose copy of the archive's member that another update
    // made since the archive was found is no reason to refuse. Found again, it is the loose file,
    // which the plan writes into under the lock; a loose file beside an archive named outright
    // is found as the archive again, and refused.
    if (failure && file->in_archive()) {
        const common::Result<game::GameFile> again =
            game::locate_game_file(*update.game, update.palette->game_file, from_of(update));
        if (again && !again->in_archive()) return std::nullopt;
    }
    return failure;
}

common::Result<std::vector<std::string>> palette_update_targets(const PaletteUpdate& update) {
    std::vector<std::string> targets;
    const common::Result<game::GameFile> file =
        game::locate_game_file(*update.game, update.palette->game_file, from_of(update));
    if (file)
        targets.push_back(game::file_written(*file, update.palette->game_file));
    else if (!file.failure().absent)
        return file.failure();
    else if (update.palette->is_game_palette) {
        // Nothing is refused here: under the lock the plan finds what is there and refuses.
        targets.push_back(update.to ? *update.to : game::new_file_path(update.palette->game_file));
    }
    if (rebuilds_plu_tables(update)) {
        common::Result<std::vector<std::string>> tables = plu_table_targets(*update.game, update.rebuild_swaps, tables_from(update));
        if (!tables) return tables.failure();
        targets.insert(targets.end(), tables->begin(), tables->end());
    }
    if (update.remap_art) {
        const std::optional<std::string_view> from = from_of(update) && game::taken_as_archive(*from_of(update))
                                                         ? from_of(update)
                                                         : std::nullopt;
        common::Result<std::vector<std::string>> art = art_remap_targets(*update.game, from);
        if (!art) return art.failure();
        targets.insert(targets.end(), art->begin(), art->end());
    }
    return targets;
}

namespace {

common::Result<PaletteUpdatePlan> plan_palette_only(const PaletteUpdate& update) {
    const common::Result<game::GameFile> file =
        game::locate_game_file(*update.game, update.palette->game_file, from_of(update));
    if (!file && file.failure().absent && update.palette->is_game_palette &&
        update.game->tables == game::TableSource::palette_dat)
        return plan_new_game_palette(update, file.failure());
    if (!file) return file.failure();
    if (rebuilds_plu_tables(update)) return plan_with_plu_tables(update, *file);
    if (update.palette->is_game_palette && update.game->tables == game::TableSource::palette_dat)
        return plan_palette_dat(update, *file);
    const common::Result<std::uint64_t> offset = game::palette_offset(*update.palette, *file, update.short_lookup);
    if (!offset) return offset.failure();
    return plan_in_place(update, *file, *offset);
}

// The art remapped from the game palette of today to the new one, its tile files written first.
common::Status add_art_remap(const PaletteUpdate& update, PaletteUpdatePlan& plan) {
    if (!update.palette->is_game_palette)
        return common::failed(update.palette->game_file, "--remap-art is for the game palette, which the art is drawn in");
    const std::optional<std::string_view> from = from_of(update) && game::taken_as_archive(*from_of(update))
                                                     ? from_of(update)
                                                     : std::nullopt;
    common::Result<ArtRemapPlan> remap = plan_art_remap_to(*update.game, from, update.colours);
    if (!remap) return remap.failure();
    plan.change.writes.insert(plan.change.writes.begin(), std::make_move_iterator(remap->writes.begin()),
                              std::make_move_iterator(remap->writes.end()));
    plan.art_remap = remap->stats;
    return std::nullopt;
}

}  // namespace

common::Result<PaletteUpdatePlan> plan_palette_update(const PaletteUpdate& update) {
    common::Result<PaletteUpdatePlan> plan = plan_palette_only(update);
    if (!plan || !update.remap_art) return plan;
    if (common::Status failure = add_art_remap(update, *plan)) return *failure;
    return plan;
}

common::Result<std::string> bare_game_palette_target(const game::GameInfo& game) {
    const game::PaletteInfo& palette = *game::game_palette_of(game);
    const common::Result<game::GameFile> file = game::locate_game_file(game, palette.game_file);
    if (!file && !file.failure().absent) return file.failure();
    return file && game::changed_in_place(*file) ? file->path : game::new_file_path(palette.game_file);
}

common::Result<game::Change> plan_bare_game_palette(const game::GameInfo& game, const game::GamePalette& colours) {
    common::Result<std::string> target = bare_game_palette_target(game);
    if (!target) return target.failure();
    const common::Result<bool> there = os::exists(target->c_str());
    if (!there) return there.failure();
    game::Change change;
    change.writes.push_back(game::whole_file_write(
        std::move(*target), std::vector<std::uint8_t>(colours.bytes, colours.bytes + game::palette_bytes), !*there));
    return change;
}

}  // namespace ops
