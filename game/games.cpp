/*
 * Settles which game is meant and recognises the names of games, palettes and tile files, ignoring
 * case. The name lookups go through the fixed game table row by row. find_game is the one that
 * reads the disk: it lists a single directory once, notes which known names it meets, and decides
 * only after the listing has ended without an error. The GameInfo pointers it returns point into
 * that table, so nobody frees them and they stay valid for the whole run.
 */
#include "game/games.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/message_text.h"
#include "game/game_places.h"

namespace game {

namespace {

using common::same_ignoring_case;

// The files by which a directory without an archive is known to be Blood's.
constexpr std::array<const char*, 2> blood_loose_files{"BLOOD.PAL", normal_plu_name};

}  // namespace

bool names_tile_file(std::string_view leaf) {
    constexpr std::string_view start = "tiles", end = ".art";
    // The shortest name that passes has three digits: 5 + 3 + 4 = 12 characters, as in
    // TILES000.ART; longer numbers pass too. The check must come first, since a shorter name would
    // make the subtractions below wrap around.
    if (leaf.size() < start.size() + 3 + end.size()) return false;
    if (!same_ignoring_case(leaf.substr(0, start.size()), start) ||
        !same_ignoring_case(leaf.substr(leaf.size() - end.size()), end))
        return false;
    const std::string_view digits = leaf.substr(start.size(), leaf.size() - start.size() - end.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const GameInfo* game_by_name(std::string_view name) {
    for (const GameInfo& game : game_table)
        if (same_ignoring_case(game.name, name)) return &game;
    return nullptr;
}

std::string game_name_list() {
    std::string list;
    for (const GameInfo& game : game_table) list += (list.empty() ? "" : ", ") + std::string(game.name);
    return list;
}

bool is_palette_name(std::string_view name) {
    for (const GameInfo& game : game_table)
        if (palette_by_name(game.palettes, name) != nullptr) return true;
    return false;
}

common::Result<const GameInfo*> find_game(std::optional<std::string_view> named) {
    if (named) {
        // A name given outright is settled without looking at the directory, so it also works
        // where two archives lie side by side.
        if (const GameInfo* game = game_by_name(*named)) return game;
        return common::failed(std::string(*named), "is no game this program knows (games: " + game_name_list() + ")");
    }
    std::array<bool, game_table.size()> archive_here{};
    bool blood_files = false;
    std::error_code error;
    // The game's directory: the current one, or --game-dir's.
    const std::string& named_directory = game_places().game_directory;
    const std::string directory = named_directory.empty() ? "." : named_directory;
    std::filesystem::directory_iterator entry(directory, error);
    // The loop steps with increment(error) because ++ would throw on failure. A directory that
    // cannot be opened leaves `error` set and the loop never starts; a failure part way through
    // ends it, and both are reported below.
    for (const std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::string leaf = entry->path().filename().string();
        for (std::size_t i = 0; i < game_table.size(); ++i)
            archive_here[i] = archive_here[i] || same_ignoring_case(leaf, game_table[i].archive);
        for (const char* file : blood_loose_files) blood_files = blood_files || same_ignoring_case(leaf, file);
    }
    if (error) return common::failed(directory, error.message());
    // In the table's order, so that the same directory always gets the same answer.
    std::vector<const GameInfo*> with_archive;
    for (std::size_t i = 0; i < game_table.size(); ++i)
        if (archive_here[i]) with_archive.push_back(&game_table[i]);
    if (with_archive.size() > 1)
        return common::failed(directory, std::string("holds the archives of two games (") + with_archive[0]->archive +
                                       " and " + with_archive[1]->archive + "); say which with --game " +
                                       with_archive[0]->name + " or --game " + with_archive[1]->name);
    // An archive outweighs loose files: DUKE3D.GRP beside a NORMAL.PLU gives Duke Nukem 3D, not
    // Blood.
    if (with_archive.size() == 1) return with_archive[0];
    if (blood_files) return game_by_name("blood");
    return &duke3d();
}

common::Result<const PaletteInfo*> game_palette_named(const GameInfo& game, std::string_view name) {
    if (const PaletteInfo* palette = palette_by_name(game.palettes, name)) return palette;
    return common::failed(std::string(name), std::string(game.title) + " has no palette of that name (its palettes: " +
                                                 palette_name_list(game.palettes) + ")");
}

}  // namespace game
