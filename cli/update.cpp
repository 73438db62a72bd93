// update NAME IN [-f FORMAT] [--to FILE] [--palette-only]: a palette file into the game's data.
//
// Every update checks first that the game file can be written and is not IN itself, then reads
// IN whole and checks it, and only then writes. A LOOKUP.DAT palette is written in place, its 768
// bytes and nothing else, by the interactive update's own writer; so is the game palette with
// --palette-only, into a file laid out as a PALETTE.DAT. Otherwise PALETTE.DAT is rebuilt whole
// for the new palette, its shade and translucency tables included, and replaces the old file only
// once complete. A game file that is only inside the GRP archive becomes a new loose file: the
// archive's copy with the palette written in.
#include <vector>

#include "cli/commands.h"
#include "cli/game_choice.h"
#include "cli/plu_tables.h"
#include "cli/output_files.h"
#include "cli/palette_file_reading.h"
#include "game/files.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"
#include "tables/tables.h"

namespace cli {

namespace {

// The checks every update of an existing game file makes before it reads anything else; the
// file it writes.
common::Result<std::string> checked_target(const game::GameFile& file, const char* usual_name,
                                           const Invocation& invocation) {
    common::Result<std::string> target = game::update_target(file, usual_name);
    if (!target) return target;
    if (!file.in_archive())
        if (Status failure = game::check_writable(*target)) return *failure;
    if (Status failure = refuse_input_that_is_target(invocation.input, *target)) return *failure;
    return target;
}

// A palette written over its 768 bytes in place: LOOKUP.DAT's, or a palette file of its own.
Status update_in_place(const Invocation& invocation, const game::PaletteInfo& palette, const game::GameFile& file) {
    const common::Result<std::string> target = checked_target(file, palette.game_file, invocation);
    if (!target) return target.failure();
    const common::Result<std::uint64_t> offset = game::palette_offset(palette, file, game::ShortLookup::refused);
    if (!offset) return offset.failure();
    const common::Result<game::GamePalette> colours =
        read_palette_file(invocation.input, invocation.format, palette.levels);
    if (!colours) return colours.failure();
    return game::write_palette(game::PalettePlace{file, *offset}, *target, *colours);
}

// With no PALETTE.DAT yet (`file` absent), the update creates it, as the interactive program does.
Status update_game(const Invocation& invocation, const common::Result<game::GameFile>& file) {
    // Only a file that is not there at all is created: never an archive that lacks the member.
    if (!file && (!file.failure().absent ||
                  (!invocation.game_file.empty() && game::may_exist(invocation.game_file.c_str()))))
        return file.failure();
    std::string target = invocation.game_file.empty() ? game::palette_dat_file_name : invocation.game_file;
    std::vector<std::uint8_t> old_file;
    game::PaletteDatLayout layout;
    if (file) {
        const common::Result<std::string> checked = checked_target(*file, game::palette_dat_file_name, invocation);
        if (!checked) return checked.failure();
        target = *checked;
        // Even --palette-only, which keeps the rest as it is, writes only into a file laid out
        // as a PALETTE.DAT: anything else is some other file, which it would spoil.
        if (Status failure = game::read_whole_game_file(*file, old_file)) return failure;
        common::Result<game::PaletteDatLayout> parsed = game::parse_palette_dat(old_file);
        if (!parsed) return parsed.failure().about(game::describe(*file));
        layout = *parsed;
    }
    const common::Result<game::GamePalette> colours = read_palette_file(invocation.input, invocation.format);
    if (!colours) return colours.failure();
    if (invocation.palette_only) {
        if (!file) return game::write_file_atomically(target.c_str(), colours->bytes);
        return game::write_palette(game::PalettePlace{*file, 0}, target, *colours);
    }
    // The file's own number of shades and fullbright colours; 32 and none for a file without tables.
    const tables::TableSettings settings = tables::settings_for(layout);
    return game::write_file_atomically(target.c_str(), tables::build_palette_dat(*colours, settings, layout.trailing));
}

// Blood's game palette, and its tables rebuilt for it in the same step.
Status update_with_plu_tables(const Invocation& invocation, const game::GameInfo& game, const game::GameFile& file) {
    const game::PaletteInfo& palette = *game::palette_by_name(game.palettes, "game");
    const common::Result<std::string> target = checked_target(file, palette.game_file, invocation);
    if (!target) return target.failure();
    const common::Result<game::GamePalette> colours =
        read_palette_file(invocation.input, invocation.format, palette.levels);
    if (!colours) return colours.failure();
    // The tables first: a palette whose tables cannot be written is not put in.
    if (Status failure = rebuild_plu_tables(game, *colours, invocation, optional_name(invocation.game_file)))
        return failure;
    return game::write_palette(game::PalettePlace{file, 0}, *target, *colours);
}

}  // namespace

Status run_update(const Invocation& invocation, const Console&) {
    const common::Result<GamePalette> chosen = chosen_palette(invocation);
    if (!chosen) return chosen.failure();
    const game::PaletteInfo& palette = *chosen->palette;
    const common::Result<game::GameFile> file =
        game::locate_game_file(*chosen->game, palette.game_file, optional_name(invocation.game_file));
    if (palette.is_game_palette && chosen->game->tables == game::TableSource::palette_dat)
        return update_game(invocation, file);
    if (!file) return file.failure();
    if (palette.is_game_palette && !invocation.palette_only) return update_with_plu_tables(invocation, *chosen->game, *file);
    return update_in_place(invocation, palette, *file);
}

}  // namespace cli
