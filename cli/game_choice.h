// The game a command works on and the palette NAME in it: --game, else the game whose files the
// current directory holds.
#pragma once

#include <cstdint>
#include <optional>

#include "cli/arguments.h"
#include "cli/invocation.h"
#include "common/failure.h"
#include "game/games.h"

namespace cli {

common::Result<const game::GameInfo*> chosen_game(const Invocation& invocation);

// The mod's folder as a command left it: made for it, or there before.
enum class ModFolder : std::uint8_t { as_it_was, made };

// Sets where the command finds and writes the game's files (game/game_places.h): --game-dir, and
// --mod, else the environment's PALTROVE_MOD (not with --from or --to, which name the file
// outright). A command that writes refuses a mod that is an archive, and makes the mod's folder
// when it is not there yet (not for a dry run, which writes nothing).
common::Result<ModFolder> set_game_places(const Invocation& invocation);

// After a command that failed: a mod's folder made for it goes again while it is empty.
void undo_mod_folder(ModFolder folder);

struct PaletteOfGame {
    const game::GameInfo* game;
    const game::PaletteInfo* palette;
};

// The game and its palette of the invocation's NAME.
common::Result<PaletteOfGame> chosen_palette(const Invocation& invocation);

// A palette NAME that the game in hand has no palette of, as the usage error that every command
// gives for it (with the name it was likely meant to be); nothing when the game has each name
// given, or when the game cannot be told, which the command itself then reports. Whether a word
// is a palette's name depends on the game, so it is checked here, once the game is known. A
// SOURCE taken for a file that is not there, whose word is a slip from one of the game's palette
// names ("watr"), is refused the same way.
std::optional<UsageError> unknown_palette_name(const Invocation& invocation);

}  // namespace cli
