// Where a run finds the game's files and where it writes them. Without a mod: the game's
// directory (the current one, or --game-dir's), its loose files before its archive, and every
// change written there, as the DOS games pick changes up. With a mod (--mod DIR, or PALTROVE_MOD),
// as the ports load one: a file is read from the mod's folder first, then from the game's
// directory, then from its archive, each in any case; every change is written into the mod's
// folder, a file it does not hold yet as its own copy of the whole file, so the game's
// directory and archive are never written. A ZIP, PK3 or GRP given as the mod is read, never
// written.
//
// The places are set once, before a command runs, as the current directory is, and every
// look-up of a game file (game_file.h) and every decision where a change goes
// (named_palette.h: update_target, file_written) follows them.
#pragma once

#include <string>
#include <string_view>

#include "common/failure.h"

namespace game {

struct GamePlaces {
    std::string game_directory;  // empty for the current directory
    std::string mod;             // the mod's folder or archive; empty for none
    bool mod_is_archive = false; // the mod is a ZIP, PK3 or GRP: read only

    bool has_mod() const { return !mod.empty(); }
    bool writes_into_mod() const { return has_mod() && !mod_is_archive; }
};

// The places of this run: none set, the current directory and no mod.
const GamePlaces& game_places();

// Sets the places for every look-up that follows.
void set_game_places(GamePlaces places);

// The places that --mod and --game-dir name, checked: the game's directory must be a folder; the
// mod a folder, a folder still to be made whose parent is there, or a ZIP, PK3 or GRP archive
// (told by its name or its first bytes), never the game's directory itself nor a file of another
// kind. Refusals name the folder or file and say why in one line.
common::Result<GamePlaces> checked_game_places(std::string game_directory, std::string mod);

// The name of `leaf` in the game's directory: `leaf` itself for the current directory.
std::string in_game_directory(std::string_view leaf);

// The name of `leaf` in the mod's folder.
std::string in_mod(std::string_view leaf);

// The file that a change makes when the game file `usual_name` is nowhere yet: in the mod's
// folder with a mod, else in the game's directory.
std::string new_file_path(std::string_view usual_name);

// Makes the mod's folder when it is not there yet (its parent must be). Gives whether it was
// made here, so that a change that then fails can take it away again.
common::Result<bool> make_mod_folder(const GamePlaces& places);

// Takes the mod's folder away again when it was made for a change that failed and it is still
// empty.
void remove_unused_mod_folder(const GamePlaces& places);

}  // namespace game
