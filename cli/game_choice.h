// The game a command works on and the palette NAME in it: --game, else the game whose files the
// current directory holds.
#pragma once

#include "cli/invocation.h"
#include "common/failure.h"
#include "game/games.h"

namespace cli {

common::Result<const game::GameInfo*> chosen_game(const Invocation& invocation);

struct GamePalette {
    const game::GameInfo* game;
    const game::PaletteInfo* palette;
};

// The game and its palette of the invocation's NAME.
common::Result<GamePalette> chosen_palette(const Invocation& invocation);

}  // namespace cli
