// tile import N IMAGE [--dither] [--fullbright] [--dry-run], tile import A-B DIR: PNG images made
// tiles of the game's art, as one change of the tile files (ops/tile_import.h). The images are
// read and checked before any game file is looked at.
#include <cstdio>
#include <optional>

#include "cli/commands.h"
#include "cli/game_change.h"
#include "cli/game_choice.h"
#include "ops/tile_import.h"
#include "os/console_code_page.h"
#include "os/terminal_size.h"
#include "pictures/console_output.h"
#include "pictures/tile_picture.h"

namespace cli {

namespace {

// What a dry run says of the import: the tile drawn as tile show draws it (where the console
// shows colours and one tile is imported), then a line for each tile.
std::string describe_import(const ops::TileImportPlan& plan, const Console& console) {
    std::string description;
    const pictures::ShowStyle style = pictures::show_style(console);
    if (plan.tiles.size() == 1 && style != pictures::ShowStyle::plain)
        description = pictures::render_tile(plan.tiles.front().pixels, plan.drawn, style, os::terminal_size(console.out));
    for (const ops::ImportedTile& tile : plan.tiles)
        description += "tile " + std::to_string(tile.tile) + ": " + std::to_string(tile.pixels.width) + " x " +
                       std::to_string(tile.pixels.height) + " pixels, " +
                       (tile.kept_indexes ? "its indexes kept (the image is in the game palette)"
                                          : "matched to the game palette") +
                       ", into " + (tile.new_file ? "the new file " : "") + tile.into + "\n";
    return description;
}

}  // namespace

Status run_tile_import(const Invocation& invocation, const Console& console) {
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return game.failure();
    ops::TileImport import;
    import.game = *game;
    import.dither = invocation.dither;
    import.fullbright = invocation.import_fullbright;
    if (invocation.last_tile) {
        common::Result<std::vector<ops::ImportedImage>> images =
            ops::read_import_directory(invocation.input, *invocation.tile, *invocation.last_tile);
        if (!images) return images.failure();
        import.images = std::move(*images);
    } else {
        common::Result<formats::PngImage> image = ops::read_import_image(invocation.input);
        if (!image) return image.failure();
        import.images.push_back({*invocation.tile, invocation.input, std::move(*image)});
    }
    // A dry run may draw the tile as tile show draws it, in half blocks of UTF-8.
    std::optional<os::Utf8ConsoleOutput> half_blocks;
    if (invocation.dry_run) half_blocks.emplace(console.out);
    return change_game_files(
        invocation, console, [&] { return ops::tile_import_targets(import); },
        [&]() -> common::Result<game::Change> {
            common::Result<ops::TileImportPlan> plan = ops::plan_tile_import(import);
            if (!plan) return plan.failure();
            if (invocation.dry_run) plan->change.description = describe_import(*plan, console);
            return std::move(plan->change);
        });
}

}  // namespace cli
