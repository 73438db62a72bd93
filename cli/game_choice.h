// The game a command works on and the palette NAME in it: --game, else the game whose files the
// current directory holds.
#pragma once

#include <optional>

#include "cli/arguments.h"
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

// A palette NAME that the game in hand has no palette of, as the usage error that every command
// gives for it (with the name it was likely meant to be); nothing when the game has each name
// given, or when the game cannot be told, which the command itself then reports. Whether a word
// is a palette's name depends on the game, so it is checked here, once the game is known. A
// SOURCE taken for a file that is not there, whose word is a slip from one of the game's palette
// names ("watr"), is refused the same way.
std::optional<UsageError> unknown_palette_name(const Invocation& invocation);

}  // namespace cli
