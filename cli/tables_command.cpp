// tables [FILE] [--shades S] [--translucency P] [--fullbright LIST] [--match M] [--dry-run]: the
// shade and translucency tables of a PALETTE.DAT rebuilt for its own palette, as one change of
// the game file (game_change.h).
#include <vector>

#include "cli/commands.h"
#include "cli/game_change.h"
#include "cli/game_choice.h"
#include "cli/plu_tables.h"
#include "cli/output_files.h"
#include "cli/table_changes.h"
#include "os/files.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"
#include "tables/tables.h"

namespace cli {

namespace {

// Blood's: NORMAL.PLU and TRANS.TLU for BLOOD.PAL.
Status rebuild_blood_tables(const game::GameInfo& game, const Invocation& invocation) {
    const game::PaletteInfo& palette = game.palettes[0];
    const common::Result<game::PalettePlace> place =
        game::locate_palette(game, palette, optional_name(invocation.input));
    if (!place) return place.failure();
    const common::Result<game::GamePalette> colours = game::read_palette(*place);
    if (!colours) return colours.failure();
    return rebuild_plu_tables(game, *colours, invocation, optional_name(invocation.input));
}

}  // namespace

Status run_tables(const Invocation& invocation, const Console& console) {
    const common::Result<const game::GameInfo*> chosen = chosen_game(invocation);
    if (!chosen) return chosen.failure();
    const game::GameInfo& game = **chosen;
    if (game.tables == game::TableSource::plu_files) return rebuild_blood_tables(game, invocation);
    if (invocation.rebuild_swaps) return Failure{game::palette_dat_file_name, "--swaps is for Blood's PLU files"};
    const std::optional<std::string_view> from = optional_name(invocation.input);
    const LockName lock_name = [&] { return file_to_change(game, game::palette_dat_file_name, from); };
    return change_game_file(invocation, console, lock_name, [&]() -> common::Result<GameChange> {
        const common::Result<game::GameFile> file = game::locate_game_file(game, game::palette_dat_file_name, from);
        if (!file) return file.failure();
        const common::Result<std::string> target = game::update_target(*file, game::palette_dat_file_name);
        if (!target) return target.failure();
        if (!file->in_archive())
            if (Status failure = game::check_writable(*target)) return *failure;

        std::vector<std::uint8_t> old_file;
        if (Status failure = game::read_whole_game_file(*file, old_file)) return *failure;
        const common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(old_file);
        if (!layout) return layout.failure().about(game::describe(*file));

        // The options were checked by the argument parser, and the file's own shade count by its layout.
        const tables::TableSettings settings = with_table_options(tables::settings_for(*layout), invocation);
        std::vector<std::uint8_t> rebuilt = tables::build_palette_dat(layout->colours, settings, layout->trailing);
        std::string description = invocation.dry_run ? describe_table_changes(*layout, rebuilt) : std::string();
        return GameChange{game::whole_file_write(*target, std::move(rebuilt), file->in_archive()),
                          std::move(description)};
    });
}

}  // namespace cli
