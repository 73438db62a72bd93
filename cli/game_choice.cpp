#include "cli/game_choice.h"

#include <cstdlib>

#include "cli/commands.h"
#include "game/game_places.h"

namespace cli {

common::Result<const game::GameInfo*> chosen_game(const Invocation& invocation) {
    if (invocation.game != nullptr) return invocation.game;
    return game::find_game(std::nullopt);
}

common::Result<ModFolder> set_game_places(const Invocation& invocation) {
    std::string mod = invocation.mod;
    if (mod.empty() && invocation.game_file.empty())
        if (const char* from_environment = std::getenv("PALTROVE_MOD")) mod = from_environment;
    common::Result<game::GamePlaces> places = game::checked_game_places(invocation.game_directory, std::move(mod));
    if (!places) return places.failure();
    // Every command that writes a game file takes --dry-run.
    const bool writes = (invocation.command->options & option_dry_run) != 0;
    if (writes && places->has_mod() && places->mod_is_archive)
        return common::failed(places->mod,
                              "is an archive, which --mod only reads; give a folder as --mod to write into");
    game::set_game_places(*places);
    if (!writes || invocation.dry_run) return ModFolder::as_it_was;
    const common::Result<bool> made = game::make_mod_folder(*places);
    if (!made) return made.failure();
    return *made ? ModFolder::made : ModFolder::as_it_was;
}

void undo_mod_folder(ModFolder folder) {
    if (folder == ModFolder::made) game::remove_unused_mod_folder(game::game_places());
}

common::Result<GamePalette> chosen_palette(const Invocation& invocation) {
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return game.failure();
    const common::Result<const game::PaletteInfo*> palette = game::game_palette_named(**game, invocation.palette);
    if (!palette) return palette.failure();
    return GamePalette{*game, *palette};
}

}  // namespace cli
