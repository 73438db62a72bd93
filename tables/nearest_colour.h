// The palette index nearest to a colour: the index at the smallest distance (colour_space.h), a
// tie going to the lowest index. Two searches with the same answers, entry for entry:
//
// - nearest_by_brute_force examines every colour (or the first `candidates`): the reference.
// - nearest looks the colour up in a grid laid over the palette's colours. Each cell holds, in
//   index order, only the colours that may be nearest to some point of it: a colour is left out
//   only when another is provably nearer to every point of the cell, by a margin far wider than
//   any rounding. The cell's colours are found the first time a colour falls in it. A colour
//   outside the grid is searched in the order of one coordinate outward from its own, on each
//   side until that coordinate's term alone is strictly larger than the best distance found:
//   every colour further out on that side is at least that far, so none can be nearer or tie.
// Only which colours are examined differs; every distance is the same function's, so the
// answers are bit-identical to the brute force's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/game_palette.h"
#include "tables/colour_space.h"

namespace tables {

int nearest_by_brute_force(const Weights& weights, const PalettePoints& colours, const Point& query,
                           int candidates = game::palette_colours);

// The palette prepared for `nearest`.
struct NearestSearch {
    Weights weights;
    PalettePoints colours;  // by palette index

    // The grid: cells[axis] cells along each coordinate from grid_low to grid_high, a power of
    // two each; cell (x, y, z) is number (x * cells[1] + y) * cells[2] + z. The grid is halved
    // again and again into blocks down to the cells, numbered as in a binary heap (the whole grid
    // is block 1, block n's halves 2n and 2n + 1); block n's colours are block_colours from
    // block_begin[n] up to block_end[n], in index order, once found (block_begin is 0xffffffff
    // until then). A cell's own colours, once found, are block_colours from cell_begin[cell] up
    // to cell_end[cell] (cell_begin is 0xffffffff until then), made a multiple of four long with
    // copies of the first.
    double grid_low[3];
    double grid_high[3];
    double grid_scale[3];  // cells per unit along each coordinate
    int cells[3];
    std::vector<std::uint32_t> cell_begin;
    std::vector<std::uint32_t> cell_end;
    std::vector<std::uint32_t> block_begin;
    std::vector<std::uint32_t> block_end;
    std::vector<std::uint8_t> block_colours;

    // For colours outside the grid: the colours sorted by one coordinate.
    int axis;                                                  // the coordinate sorted by
    std::array<double, game::palette_colours> keys;         // colours' `axis` coordinates, ascending
    std::array<std::uint8_t, game::palette_colours> order;  // index of the colour at each key
};
NearestSearch prepare_search(Match match, const game::GamePalette& colours,
                             game::Levels levels = game::Levels::six_bit);

// The same with the grid laid over the box from `low` to `high` too: for queries that fall
// outside the palette's own colours (a picture's), which are then looked up in the grid instead of
// searched along the sorted coordinate. The answers are the same either way.
NearestSearch prepare_search_covering(Match match, const game::GamePalette& colours, game::Levels levels,
                                      const Point& low, const Point& high);

// The nearest index to `query`, filling in the cell it falls in when that is new. `guess` (an
// index, or -1 for none) only makes the search of a colour outside the grid quicker when it is
// near the answer; the answer is the same whatever it is.
int nearest(NearestSearch& search, const Point& query, int guess = -1);

}  // namespace tables
