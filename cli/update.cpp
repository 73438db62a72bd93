// update NAME IN [-f FORMAT] [--to FILE] [--palette-only] [--dry-run]: a palette file into the
// game's data.
//
// Every update checks first that the game file can be written and is not IN itself, then reads
// IN whole and checks it, and only then writes. A LOOKUP.DAT palette is written in place, its 768
// bytes and nothing else, by the interactive update's own writer; so is the game palette with
// --palette-only, into a file laid out as a PALETTE.DAT. Otherwise PALETTE.DAT is rebuilt whole
// for the new palette, its shade and translucency tables included, and replaces the old file only
// once complete. A game file that is only inside the GRP archive becomes a new loose file: the
// archive's copy with the palette written in. All of it is one change of the game file
// (game_change.h): read and written under its update lock, or only described for --dry-run.
#include <vector>

#include "cli/commands.h"
#include "pictures/console_output.h"
#include "cli/game_change.h"
#include "cli/game_choice.h"
#include "cli/plu_tables.h"
#include "cli/output_files.h"
#include "pictures/palette_diff.h"
#include "cli/palette_file_reading.h"
#include "cli/table_changes.h"
#include "os/files.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"
#include "tables/tables.h"

namespace cli {

namespace {

// Reading IN from the game file that is about to be replaced would write the file's own bytes
// back over it, whatever format they were taken for.
Status refuse_input_that_is_target(const std::string& input, const std::string& target) {
    if (os::is_same_file(input.c_str(), target.c_str()))
        return Failure{input, "is the game file being updated; give the palette file to write into it"};
    return std::nullopt;
}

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

// The colours that would change, as diff prints them.
std::string colour_changes(const game::GamePalette& before, const game::GamePalette& after, const Console& console) {
    return render_palette_diff(before, after, pictures::palette_changes(before, after), show_style(console));
}

// A palette written over its 768 bytes in place: LOOKUP.DAT's, or a palette file of its own.
Status update_in_place(const Invocation& invocation, const Console& console, const game::GameInfo& game,
                       const game::PaletteInfo& palette) {
    const std::optional<std::string_view> from = optional_name(invocation.game_file);
    const LockName lock_name = [&] { return file_to_change(game, palette.game_file, from); };
    return change_game_file(invocation, console, lock_name, [&]() -> common::Result<GameChange> {
        const common::Result<game::GameFile> file = game::locate_game_file(game, palette.game_file, from);
        if (!file) return file.failure();
        const common::Result<std::string> target = checked_target(*file, palette.game_file, invocation);
        if (!target) return target.failure();
        const common::Result<std::uint64_t> offset = game::palette_offset(palette, *file, game::ShortLookup::refused);
        if (!offset) return offset.failure();
        const game::PalettePlace place{*file, *offset};
        const common::Result<game::GamePalette> colours =
            read_palette_file(invocation.input, invocation.input_format, palette.levels);
        if (!colours) return colours.failure();
        common::Result<game::GameWrite> write = game::plan_palette_write(place, *target, *colours);
        if (!write) return write.failure();
        std::string description;
        if (invocation.dry_run) {
            const common::Result<game::GamePalette> old_colours = game::read_palette(place);
            if (!old_colours) return old_colours.failure();
            description = colour_changes(*old_colours, *colours, console);
        }
        return GameChange{std::move(*write), std::move(description)};
    });
}

// The file an update of the game palette writes: where PALETTE.DAT is found (update_target's),
// or with none yet (`file` absent) the one it creates, as the interactive program does. Only a
// file that is not there at all is created: never an archive that lacks the member.
common::Result<std::string> game_palette_target(const Invocation& invocation,
                                                const common::Result<game::GameFile>& file) {
    if (file) return game::update_target(*file, game::palette_dat_file_name);
    if (!file.failure().absent) return file.failure();
    if (invocation.game_file.empty()) return std::string(game::palette_dat_file_name);
    const common::Result<bool> there = os::exists(invocation.game_file.c_str());
    if (!there) return there.failure();
    if (*there) return file.failure();
    return invocation.game_file;
}

common::Result<GameChange> plan_game_update(const Invocation& invocation, const Console& console,
                                            const game::GameInfo& game, const game::PaletteInfo& palette) {
    const common::Result<game::GameFile> file =
        game::locate_game_file(game, palette.game_file, optional_name(invocation.game_file));
    common::Result<std::string> target = game_palette_target(invocation, file);
    if (!target) return target.failure();
    std::vector<std::uint8_t> old_file;
    game::PaletteDatLayout layout;
    if (file) {
        target = checked_target(*file, game::palette_dat_file_name, invocation);
        if (!target) return target.failure();
        // Even --palette-only, which keeps the rest as it is, writes only into a file laid out
        // as a PALETTE.DAT: anything else is some other file, which it would spoil.
        if (Status failure = game::read_whole_game_file(*file, old_file)) return *failure;
        common::Result<game::PaletteDatLayout> parsed = game::parse_palette_dat(old_file);
        if (!parsed) return parsed.failure().about(game::describe(*file));
        layout = *parsed;
    }
    const common::Result<game::GamePalette> colours = read_palette_file(invocation.input, invocation.input_format);
    if (!colours) return colours.failure();

    std::string description;
    if (invocation.dry_run)
        description = file ? colour_changes(layout.colours, *colours, console)
                           : *target + " is not there yet: it would be made with this palette\n";
    if (invocation.palette_only) {
        if (!file)
            return GameChange{game::whole_file_write(*target, {colours->bytes, colours->bytes + game::palette_bytes}, true),
                              std::move(description)};
        common::Result<game::GameWrite> write = game::plan_palette_write(game::PalettePlace{*file, 0}, *target, *colours);
        if (!write) return write.failure();
        return GameChange{std::move(*write), std::move(description)};
    }
    // The file's own number of shades and fullbright colours; 32 and none for a file without tables.
    const tables::TableSettings settings = tables::settings_for(layout);
    std::vector<std::uint8_t> rebuilt = tables::build_palette_dat(*colours, settings, layout.trailing);
    if (invocation.dry_run) description += describe_table_changes(layout, rebuilt);
    return GameChange{game::whole_file_write(*target, std::move(rebuilt), !file || file->in_archive()),
                      std::move(description)};
}

Status update_game(const Invocation& invocation, const Console& console, const game::GameInfo& game,
                   const game::PaletteInfo& palette) {
    // The lock's name only: what is refused is refused under the lock, by the plan.
    const LockName lock_name = [&]() -> common::Result<std::string> {
        const common::Result<game::GameFile> file =
            game::locate_game_file(game, palette.game_file, optional_name(invocation.game_file));
        if (file) return game::file_written(*file, game::palette_dat_file_name);
        return game_palette_target(invocation, file);
    };
    return change_game_file(invocation, console, lock_name,
                            [&] { return plan_game_update(invocation, console, game, palette); });
}

// Blood's game palette, and its tables rebuilt for it in the same step (three files, each whole:
// the tables first, so that a palette whose tables cannot be written is not put in).
Status update_with_plu_tables(const Invocation& invocation, const game::GameInfo& game,
                              const game::PaletteInfo& palette) {
    const common::Result<game::GameFile> file =
        game::locate_game_file(game, palette.game_file, optional_name(invocation.game_file));
    if (!file) return file.failure();
    const common::Result<std::string> target = checked_target(*file, palette.game_file, invocation);
    if (!target) return target.failure();
    const common::Result<game::GamePalette> colours =
        read_palette_file(invocation.input, invocation.input_format, palette.levels);
    if (!colours) return colours.failure();
    if (invocation.dry_run)
        return Failure{palette.game_file, "--dry-run is not offered for Blood's game palette, whose tables are three files"};
    if (Status failure = rebuild_plu_tables(game, *colours, invocation, optional_name(invocation.game_file)))
        return failure;
    return game::write_palette(game::PalettePlace{*file, 0}, *target, *colours);
}

}  // namespace

Status run_update(const Invocation& invocation, const Console& console) {
    const common::Result<GamePalette> chosen = chosen_palette(invocation);
    if (!chosen) return chosen.failure();
    const game::PaletteInfo& palette = *chosen->palette;
    if (palette.is_game_palette && chosen->game->tables == game::TableSource::palette_dat)
        return update_game(invocation, console, *chosen->game, palette);
    if (palette.is_game_palette && !invocation.palette_only)
        return update_with_plu_tables(invocation, *chosen->game, palette);
    return update_in_place(invocation, console, *chosen->game, palette);
}

}  // namespace cli
