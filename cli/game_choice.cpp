/*
 * Settles which game a command works on, then looks its palette name up in that game alone. The
 * pointers handed on are not owned by the caller.
 */
#include "cli/game_choice.h"

namespace cli {

common::Result<const game::GameInfo*> chosen_game(const Invocation& invocation) {
    // An explicit game skips the search, so it works even where no game files are found.
    if (invocation.game != nullptr) return invocation.game;
    return game::find_game(std::nullopt);
}

common::Result<GamePalette> chosen_palette(const Invocation& invocation) {
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return game.failure();
    const common::Result<const game::PaletteInfo*> palette = game::game_palette_named(**game, invocation.palette);
    if (!palette) return palette.failure();
    return GamePalette{*game, *palette};
}

}  // namespace cli
