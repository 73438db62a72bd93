/*
 * Plans the recolouring of a game's tile files through a 256-entry map, without writing anything
 * itself. plan_art_remap remaps the files in memory and collects a write for each one that
 * changes, with statistics for describe_art_remap to put in words. The map is the caller's own or
 * comes from comparing two palettes: remap_from_palette goes from an old palette to the game's
 * present one, plan_art_remap_to from the game's palette to a new one.
 */
#include "ops/art_remap.h"

#include <algorithm>
#include <cstdio>

#include "art/art_write.h"
#include "game/game_places.h"
#include "game/named_palette.h"
#include "ops/art_files.h"

namespace ops {

namespace {

// The median of the costs, each colour counted as often as its pixels: the middle pixel's (of an
// even number, the lower of the two middle ones).
double median_cost(const std::array<std::uint64_t, 256>& counts, const std::array<double, 256>& cost) {
    std::vector<std::pair<double, std::uint64_t>> weighted;
    std::uint64_t total = 0;
    // Entry 255 is left out: it is the transparent colour, so its pixels would only distort the
    // median.
    for (std::size_t i = 0; i < 255; ++i)
        if (counts[i] > 0) {
            weighted.emplace_back(cost[i], counts[i]);
            total += counts[i];
        }
    // Also keeps the unsigned total - 1 below from wrapping round.
    if (total == 0) return 0.0;
    std::sort(weighted.begin(), weighted.end());
    // The zero-based index of the middle pixel. With 2 pixels at cost 0.1 and 2 at 0.4, total is 4
    // and middle is 1; after the first entry seen is 2, above 1, so 0.1 is returned, the lower of
    // the middle two.
    const std::uint64_t middle = (total - 1) / 2;
    std::uint64_t seen = 0;
    for (const auto& [value, count] : weighted) {
        seen += count;
        if (seen > middle) return value;
    }
    return weighted.back().first;
}

std::string plural(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

common::Result<std::vector<std::string>> art_remap_targets(const game::GameInfo& game,
                                                           std::optional<std::string_view> from) {
    // Reads tables only and lists the target of each tile file found, so it may name files that a
    // plan then leaves unchanged.
    const common::Result<std::vector<ArtFileFound>> files = find_art_files(game, from);
    if (!files) return files.failure();
    std::vector<std::string> targets;
    for (const ArtFileFound& file : *files) targets.push_back(art_file_written(file));
    return targets;
}

common::Result<ArtRemapPlan> plan_art_remap(const ArtRemap& remap) {
    common::Result<std::vector<ArtFileFound>> files = find_art_files(*remap.game, remap.from, ArtReading::whole);
    if (!files) return files.failure();
    if (files->empty())
        return common::failed(art::tile_file_name(0), "is not here, loose or in " + std::string(remap.game->archive) +
                                                          ": there is no art to remap");
    ArtRemapPlan plan;
    std::array<std::uint64_t, 256> counts{};
    bool any_held = false;
    for (ArtFileFound& file : *files) {
        // Skips a file whose tiles lie wholly outside the range: for tiles 300 to 400, a file of 0
        // to 255 is skipped and one of 256 to 511 is kept.
        if (file.tables.last_tile < remap.first || file.tables.first_tile > remap.last) continue;
        any_held = true;
        // The bytes are moved out to avoid a second copy of a large file; file.tables stays valid
        // for the messages below.
        std::vector<std::uint8_t> bytes = std::move(file.bytes);
        art::RemappedFile remapped = art::remap_art_file(std::move(bytes), file.tables, remap.map, remap.first, remap.last);
        // Added before unchanged files are skipped, so their pixels weigh in the cost statistics
        // too.
        for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += remapped.counts[i];
        if (remapped.changed == 0) continue;
        common::Result<std::string> target = game::update_target(file.file, file.name.c_str());
        if (!target) return target.failure();
        // A file changed in place is checked while planning, so a write-protected one refuses the
        // whole plan before any file is written.
        if (game::changed_in_place(file.file))
            if (common::Status failure = game::check_writable(*target)) return *failure;
        ++plan.stats.files;
        plan.stats.pixels += remapped.changed;
        plan.writes.push_back(
            game::whole_file_write(*target, std::move(remapped.bytes), !game::changed_in_place(file.file)));
    }
    // Separates a range that no file covers, which is an error, from a range where the map changes
    // nothing, which gives a plan without writes. front and back are valid because an empty list
    // was refused above.
    if (!any_held)
        return common::failed("tiles " + std::to_string(remap.first) + " to " + std::to_string(remap.last),
                              "are in no tile file (the files hold tiles " + std::to_string(files->front().tables.first_tile) +
                                  " to " + std::to_string(files->back().tables.last_tile) + ")");
    // The costs count only colours that occur in the remapped tiles, so an expensive entry that no
    // pixel uses does not raise the maximum.
    if (remap.cost) {
        double largest = 0.0;
        for (std::size_t i = 0; i < 255; ++i)
            if (counts[i] > 0) largest = std::max(largest, (*remap.cost)[i]);
        plan.stats.largest_cost = largest;
        plan.stats.median_cost = median_cost(counts, *remap.cost);
    }
    return plan;
}

common::Result<tables::PaletteRemap> remap_from_palette(const game::GameInfo& game, const game::GamePalette& old_colours) {
    const common::Result<GameColours> colours = read_game_colours(game, std::nullopt);
    if (!colours) return colours.failure();
    // Both palettes are taken at the game's levels, so old_colours must be in them too; the
    // fullbright colours are those of the game's present tables.
    return tables::remap_between_palettes(old_colours, colours->levels, colours->colours, colours->levels,
                                          colours->fullbright);
}

common::Result<ArtRemapPlan> plan_art_remap_to(const game::GameInfo& game, std::optional<std::string_view> from,
                                               const game::GamePalette& new_colours) {
    const common::Result<GameColours> old_colours = read_game_colours(game, from);
    if (!old_colours) return old_colours.failure();
    // Here the game's palette is the old side, and its own tables say which colours are
    // fullbright.
    const tables::PaletteRemap between = tables::remap_between_palettes(
        old_colours->colours, old_colours->levels, new_colours, old_colours->levels, old_colours->fullbright);
    ArtRemap remap;
    // The plan keeps a pointer to the caller's game, which outlives its use here; the tile range
    // is left at its defaults.
    remap.game = &game;
    remap.from = from;
    remap.map = between.map;
    remap.cost = between.cost;
    return plan_art_remap(remap);
}

std::string describe_art_remap(const ArtRemapStats& stats, bool would) {
    std::string text = plural(stats.files, "tile file", "tile files") + " and " + plural(stats.pixels, "pixel", "pixels") +
                       (would ? " would change" : " changed");
    // Both costs are set together, and only for a remap that came with costs; otherwise the
    // sentence ends after the counts.
    if (stats.largest_cost && stats.median_cost) {
        char costs[96];
        std::snprintf(costs, sizeof costs, "; the remap costs at most %.4f and %.4f at the median (OKLab distance)",
                      *stats.largest_cost, *stats.median_cost);
        text += costs;
    }
    return text;
}

}  // namespace ops
