// The game's art remapped: every pixel of the tile files (or of a range of tiles) sent through a
// map of 256 colours, 255 kept, each file that changes rewritten whole as a loose file (a loose
// copy of an archive's member), a file that would not change not written at all. The map is a
// remap file's, or made between two palettes (tables/art_match.h) so that each pixel keeps the
// colour it showed: `tile remap --palette OLD` from the palette the art was painted for to the
// game palette, and `update game NEW --remap-art` from the game palette to NEW in the same change
// as the palette and its tables (PaletteUpdate::remap_art).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "game/change.h"
#include "game/game_palette.h"
#include "game/games.h"
#include "tables/art_match.h"

namespace ops {

// How much a remap changes: the tile files and pixels it changes, and of the pixels it remaps
// (transparent ones aside) the largest and the median OKLab distance from the colour each showed
// to the colour it shows afterwards. Without palettes to measure by (a remap file), no distances.
struct ArtRemapStats {
    std::size_t files = 0;
    std::uint64_t pixels = 0;
    std::optional<double> largest_cost;
    std::optional<double> median_cost;
};

struct ArtRemapPlan {
    std::vector<game::GameWrite> writes;  // the tile files that change
    ArtRemapStats stats;
};

// The tiles remapped: all of them, or `first` to `last`.
struct ArtRemap {
    const game::GameInfo* game = nullptr;
    std::optional<std::string_view> from;  // an archive the game's files are read from; none for the current directory's
    std::array<std::uint8_t, 256> map{};
    std::optional<std::array<double, 256>> cost;  // each colour's distance, where palettes give one
    std::uint32_t first = 0;
    std::uint32_t last = 0xffffffffu;
};

// The files the remap may write (every tile file's), known before the lock.
common::Result<std::vector<std::string>> art_remap_targets(const game::GameInfo& game,
                                                           std::optional<std::string_view> from);

// Reads every tile file that holds tiles of the range and plans the rewrite of those that change.
// Refused when the game has no tile files, or none holds a tile of the range.
common::Result<ArtRemapPlan> plan_art_remap(const ArtRemap& remap);

// The map of `tile remap --palette OLD`: from OLD (the art's palette, its levels the game
// palette's) to the game palette, the game's fullbright colours kept apart; with its costs.
common::Result<tables::PaletteRemap> remap_from_palette(const game::GameInfo& game, const game::GamePalette& old_colours);

// The art's remap for a new game palette, `update game NEW --remap-art`: from the game palette of
// today (its fullbright colours by today's tables) to `new_colours`, every tile of every tile file.
// PaletteUpdate::remap_art adds its writes to the update's change.
common::Result<ArtRemapPlan> plan_art_remap_to(const game::GameInfo& game, std::optional<std::string_view> from,
                                               const game::GamePalette& new_colours);

// "12 tile files and 1,234,567 pixels would change; the remap costs at most 0.0734 and 0.0121 at
// the median (OKLab distance)", as a dry run says it, without the newline.
std::string describe_art_remap(const ArtRemapStats& stats, bool would);

}  // namespace ops
