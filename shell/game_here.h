// The game whose archive the interactive program looks in: the one whose archive the current
// directory holds, so that LOOKUP.DAT and PALETTE.DAT are found inside any of the Duke engine's
// games' GRP; Duke Nukem 3D's where that cannot be told (its menus are Duke Nukem 3D's).
#pragma once

#include "game/games.h"

namespace shell {

inline const game::GameInfo& game_here() {
    const common::Result<const game::GameInfo*> found = game::find_game(std::nullopt);
    return found ? **found : game::duke3d();
}

}  // namespace shell
