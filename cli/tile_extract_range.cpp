// tile extract A-B [-o DIR]: every tile of the range that is not empty written as DIR/TILEnnnn.PNG,
// as tile extract N writes one, all of them made before any is put in place (game::apply_writes).
#include <cstdio>
#include <filesystem>

#include "cli/commands.h"
#include "cli/output_files.h"
#include "cli/tile_source.h"
#include "formats/png_indexed.h"
#include "game/change.h"

namespace cli {

Status run_tile_extract_range(const Invocation& invocation, const Console&) {
    const std::string directory = invocation.output.empty() ? std::string(".") : invocation.output;
    common::Result<TileFinders> finders = tile_finders(invocation);
    if (!finders) return finders.failure();
    const common::Result<std::vector<TileFile>> files = find_tile_files(*finders);
    if (!files) return files.failure();
    const common::Result<pictures::DrawnColours> colours =
        drawn_colours(invocation, *finders, invocation.swap, invocation.shade);
    if (!colours) return colours.failure();

    std::vector<game::GameWrite> writes;
    for (std::uint64_t number = *invocation.tile; number <= *invocation.last_tile; ++number) {
        const auto tile = static_cast<std::uint32_t>(number);
        // Only the numbers some file holds, and of those the tiles that are not empty.
        bool held = false;
        for (auto file = files->rbegin(); file != files->rend() && !held; ++file)
            if (file->tables.holds(tile)) held = !file->tables.entry(tile).empty();
        if (!held) continue;
        const common::Result<HeldTile> pixels = read_held_tile(*files, tile);
        if (!pixels) return pixels.failure();
        char name[32];
        std::snprintf(name, sizeof name, "TILE%04u.PNG", static_cast<unsigned>(tile));
        const std::string output = (std::filesystem::path(directory) / name).string();
        if (Status refused = refuse_replacing(finders->game_files.game, output, pixels->file->file.path, OutputOf::tile))
            return refused;
        formats::IndexedImage image;
        image.width = pixels->tile.width;
        image.height = pixels->tile.height;
        image.pixels = pixels->tile.pixels;
        image.palette = *colours;
        image.transparent = art::transparent_index;
        common::Result<std::vector<std::uint8_t>> png = formats::write_indexed_png(image);
        if (!png) return png.failure().about(output);
        writes.push_back(game::whole_file_write(output, std::move(*png), false));
    }
    if (writes.empty())
        return Failure{"tiles " + std::to_string(*invocation.tile) + " to " + std::to_string(*invocation.last_tile),
                       "are all empty or in no tile file: there is nothing to write"};
    return game::apply_writes(writes, os::Durability::unsynced);
}

}  // namespace cli
