#include "cli/game_choice.h"

#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "common/spelling.h"

namespace cli {

common::Result<const game::GameInfo*> chosen_game(const Invocation& invocation) {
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

std::optional<UsageError> unknown_palette_name(const Invocation& invocation) {
    if (invocation.palette.empty() && invocation.second_palette.empty()) return std::nullopt;
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return std::nullopt;
    for (const std::string& name : {invocation.palette, invocation.second_palette}) {
        if (name.empty()) continue;
        const common::Result<const game::PaletteInfo*> palette = game::game_palette_named(**game, name);
        if (palette) continue;
        std::vector<std::string_view> names;
        for (const game::PaletteInfo& entry : (*game)->palettes) names.push_back(entry.name);
        const std::optional<std::string_view> meant = common::nearest_spelling(name, names);
        return UsageError{palette.failure().file + ": " + palette.failure().reason, usage_hint(*invocation.command),
                          meant ? std::string(*meant) : std::string()};
    }
    return std::nullopt;
}

}  // namespace cli
