/*
 * Settles which game, palette and folders a command works with, taking what the invocation states
 * before what the surroundings suggest. set_game_places stores the folders through
 * game::set_game_places, and undo_mod_folder reads them back from there, so it must run after that
 * call and with the value it returned. chosen_palette and unknown_palette_name look names up the
 * same way, so they agree on which names the game has.
 */
#include "cli/game_choice.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "common/spelling.h"
#include "game/game_places.h"
#include "os/files.h"

namespace cli {

common::Result<const game::GameInfo*> chosen_game(const Invocation& invocation) {
    if (invocation.game != nullptr) return invocation.game;
    return game::find_game(std::nullopt);
}

common::Result<ModFolder> set_game_places(const Invocation& invocation) {
    std::string mod = invocation.mod;
    // A variable that is unset gives null, which must not be assigned to a string; one that is set
    // but empty leaves `mod` empty, as if it were unset.
    if (mod.empty() && invocation.game_file.empty())
        if (const char* from_environment = std::getenv("PALTROVE_MOD")) mod = from_environment;
    common::Result<game::GamePlaces> places = game::checked_game_places(invocation.game_directory, std::move(mod));
    if (!places) return places.failure();
    // Every command that writes a game file takes --dry-run.
    const bool writes = (invocation.command->options & option_dry_run) != 0;
    // Refused before the places are stored or a folder is made, so a refusal here leaves both
    // untouched.
    if (writes && places->has_mod() && places->mod_is_archive)
        return common::failed(places->mod,
                              "is an archive, which --mod only reads; give a folder as --mod to write into");
    game::set_game_places(*places);
    if (!writes || invocation.dry_run) return ModFolder::as_it_was;
    const common::Result<bool> made = game::make_mod_folder(*places);
    if (!made) return made.failure();
    // Only a folder made by this very call is reported as made; one that was there before must not
    // be removed by undo_mod_folder.
    return *made ? ModFolder::made : ModFolder::as_it_was;
}

void undo_mod_folder(ModFolder folder) {
    if (folder == ModFolder::made) game::remove_unused_mod_folder(game::game_places());
}

common::Result<PaletteOfGame> chosen_palette(const Invocation& invocation) {
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return game.failure();
    const common::Result<const game::PaletteInfo*> palette = game::game_palette_named(**game, invocation.palette);
    if (!palette) return palette.failure();
    return PaletteOfGame{*game, *palette};
}

namespace {

// Whether the command's palette files are SOURCEs: a palette NAME or a file (show, diff, the
// tile commands' --palette), so that a file name may be a mistyped palette name.
bool takes_sources(const CommandInfo& command) {
    for (const OperandInfo& operand : operands_of(command))
        if (operand.kind == OperandKind::source || operand.kind == OperandKind::second_source) return true;
    return (command.options & option_palette) != 0;
}

}  // namespace

std::optional<UsageError> unknown_palette_name(const Invocation& invocation) {
    const bool sources = takes_sources(*invocation.command);
    // With no palette named and no operand or option that could hold one, the game is not looked
    // up at all.
    if (invocation.palette.empty() && invocation.second_palette.empty() && !sources) return std::nullopt;
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return std::nullopt;
    std::vector<std::string_view> names;
    for (const game::PaletteInfo& entry : (*game)->palettes) names.push_back(entry.name);
    // `and_more` also picks the rule: empty for a palette name, refused even with no near
    // spelling; not empty for a file name, refused only with one. A missing file "watr" close to a
    // palette "water" gets the suggestion "water".
    const auto refusal = [&](const std::string& name, const char* and_more) -> std::optional<UsageError> {
        const common::Result<const game::PaletteInfo*> palette = game::game_palette_named(**game, name);
        if (palette) return std::nullopt;
        const std::optional<std::string_view> meant = common::nearest_spelling(name, names);
        // A file name is taken for a mistyped palette name only where it looks like one.
        if (*and_more != '\0' && !meant) return std::nullopt;
        return UsageError{palette.failure().file + ": " + palette.failure().reason + and_more,
                          usage_hint(*invocation.command), meant ? std::string(*meant) : std::string()};
    };
    for (const std::string& name : {invocation.palette, invocation.second_palette})
        if (!name.empty())
            if (std::optional<UsageError> unknown = refusal(name, "")) return unknown;
    if (sources)
        for (const std::string& file : {invocation.input, invocation.second_input})
            if (!file.empty() && !os::may_exist(file.c_str()))
                if (std::optional<UsageError> unknown = refusal(file, ", and no file has that name")) return unknown;
    return std::nullopt;
}

}  // namespace cli
