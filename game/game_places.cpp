/*
 * Holds one set of places for the whole process and builds file paths from it. The two strings a
 * user gives pass through checked_game_places, which inspects the disk but stores nothing; its
 * result takes effect only when set_game_places is given it. The path builders read the stored
 * value at each call, while the two mod folder functions work on the places passed to them.
 */
#include "game/game_places.h"

#include <filesystem>
#include <system_error>

#include "game/game_file.h"
#include "os/files.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// Created on first use with both strings empty. Callers share this one object, so a reference from
// game_places shows later changes too.
GamePlaces& places_of_this_run() {
    static GamePlaces places;
    return places;
}

std::string joined(const std::string& directory, std::string_view leaf) {
    if (directory.empty()) return std::string(leaf);
    return (fs::path(directory) / std::string(leaf)).string();
}

}  // namespace

const GamePlaces& game_places() { return places_of_this_run(); }

void set_game_places(GamePlaces places) { places_of_this_run() = std::move(places); }

common::Result<GamePlaces> checked_game_places(std::string game_directory, std::string mod) {
    GamePlaces places{std::move(game_directory), std::move(mod), false};
    std::error_code error;
    // The "." serves only the checks below; places.game_directory stays empty, so joined gives
    // "LOOKUP.DAT" and not "./LOOKUP.DAT".
    const std::string game_folder = places.game_directory.empty() ? "." : places.game_directory;
    if (!places.game_directory.empty()) {
        const fs::file_status status = fs::status(game_folder, error);
        if (error) return common::failed(game_folder, error.message());
        if (!fs::is_directory(status)) return common::failed(game_folder, "is not a folder: --game-dir names the game's folder");
    }
    if (!places.has_mod()) return places;

    const fs::file_status status = fs::status(places.mod, error);
    // A missing path can set the error as well, and must get past here to reach the parent check.
    if (error && error != std::errc::no_such_file_or_directory) return common::failed(places.mod, error.message());
    if (!fs::exists(status)) {
        // Made when the first change is written; its parent must be there already.
        fs::path parent = fs::path(places.mod).parent_path();
        // A bare "mymod" has an empty parent path, which stands for the current directory.
        if (parent.empty()) parent = ".";
        if (!fs::is_directory(parent, error))
            return common::failed(places.mod, "is not there, and cannot be made: its parent folder " +
                                                  parent.string() + " is not there");
        return places;
    }
    if (fs::is_directory(status)) {
        // Compares the folders themselves, not their spelling, so "." or a link to the game's
        // folder is caught.
        if (fs::equivalent(places.mod, game_folder, error))
            return common::failed(places.mod, "is the game's own folder; a mod is a folder of its own, beside the "
                                              "game, so that the game's files stay as they are");
        return places;
    }
    if (named_as_archive(places.mod) || taken_as_archive(places.mod)) {
        places.mod_is_archive = true;
        return places;
    }
    return common::failed(places.mod, "is neither a folder nor a ZIP, PK3 or GRP archive, so it cannot be a mod");
}

std::string in_game_directory(std::string_view leaf) { return joined(game_places().game_directory, leaf); }

std::string in_mod(std::string_view leaf) { return joined(game_places().mod, leaf); }

std::string new_file_path(std::string_view usual_name) {
    // With an archive as the mod, writes_into_mod is false and the path falls in the game's
    // directory.
    return game_places().writes_into_mod() ? in_mod(usual_name) : in_game_directory(usual_name);
}

common::Result<bool> make_mod_folder(const GamePlaces& places) {
    if (!places.writes_into_mod()) return false;
    return os::make_folder(places.mod);
}

// Doesn't check who made the folder: call it only after make_mod_folder gave true, or a user's own
// empty folder could go.
void remove_unused_mod_folder(const GamePlaces& places) {
    if (places.writes_into_mod()) os::remove_empty_folder(places.mod);
}

}  // namespace game
