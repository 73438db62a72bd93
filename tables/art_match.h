// The game's art in the game palette's colours: a picture's colours matched to the palette for a
// tile, and the art's pixels remapped from one palette to another. Both match by OKLab as the
// tables are built (colour_space.h, nearest_colour.h: the squared distance, a tie to the lowest
// index), the palette's levels taken as the table builder takes them, and both keep the
// fullbright colours apart:
//
// - The fullbright colours are those the shade tables keep at every shade although a rebuild of
//   the tables would darken them: colours set apart to glow in the dark. A colour that a rebuild
//   keeps at every shade anyway (black) is no fullbright colour.
// - A picture's colours never become a fullbright colour unless asked: a sprite painted in
//   orange must not glow because one of its oranges happens to be one.
// - A remap sends a fullbright colour onto the nearest fullbright colour of the new palette (the
//   same indexes: the tables keep them), and every other colour onto the nearest other colour.
// Colour 255 is transparent: only transparency becomes it, and it stays itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/game_palette.h"
#include "tables/colour_space.h"
#include "tables/nearest_colour.h"
#include "tables/tables.h"

namespace tables {

// The fullbright colours of a palette whose `shades` shade tables are `shade_tables` (S x 256
// bytes): those that map to themselves in every one of them but not in every one of the tables a
// rebuild would make (build_shade_tables with that many shades, no fullbright colours, OKLab).
// Empty without tables.
Fullbright fullbright_of_tables(const game::GamePalette& colours, game::Levels levels,
                                std::span<const std::uint8_t> shade_tables, int shades);

// A colour of 8-bit sRGB levels (a picture's) as a point of OKLab.
Point oklab_of_srgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The nearest of some of a palette's colours, the targets: a search over them alone, in index
// order, so that ties still go to the lowest index.
struct ColourMatch {
    NearestSearch search;                     // over the targets, packed from position 0
    std::array<std::uint8_t, 256> index_of{};  // a position's palette index
    PalettePoints points{};                   // every colour of the palette, by index
};

// The targets: every colour of `colours` (of `levels`) but those of `left_out`, and never 255.
// With no colour left to match (all left out), every colour but 255.
ColourMatch prepare_colour_match(const game::GamePalette& colours, game::Levels levels, Fullbright left_out);

// The target nearest to `query`.
int nearest_target(ColourMatch& match, const Point& query);

// A picture's pixels of 8-bit RGBA (width x height, row by row) as palette indexes, row by row:
// alpha below 128 becomes 255; every other pixel the nearest target. With `dither`,
// Floyd-Steinberg error diffusion in OKLab: rows top to bottom, each left to right, a pixel's
// error (its colour plus the error it took, less the target's colour) passed on 7/16 to the next
// pixel, 3/16, 5/16 and 1/16 to the pixels below left, below and below right. Transparent pixels
// take no error and pass none. The colour a pixel asks for is held within the box of sRGB's
// colours in OKLab, as diffusion in levels holds them within 0 to 255, so that where the palette
// lacks a picture's colours the error does not grow without end.
std::vector<std::uint8_t> match_picture(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                                        ColourMatch& match, bool dither);

// The remap of the art from `old_colours` to `new_colours`: map[i] is the new palette's colour
// nearest to old colour i, a fullbright colour's among the fullbright colours and any other's
// among the others; map[255] is 255 and no other colour maps onto 255. cost[i] is the OKLab
// distance (not squared) from old colour i to new colour map[i]: how much the remap changes it.
struct PaletteRemap {
    std::array<std::uint8_t, 256> map{};
    std::array<double, 256> cost{};
};
PaletteRemap remap_between_palettes(const game::GamePalette& old_colours, game::Levels old_levels,
                                    const game::GamePalette& new_colours, game::Levels new_levels,
                                    const Fullbright& fullbright);

// Whether a map sends every colour to itself (colour 255 aside, which a remap never changes).
bool is_identity_remap(const std::array<std::uint8_t, 256>& map);

}  // namespace tables
