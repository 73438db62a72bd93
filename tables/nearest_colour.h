// The palette index nearest to a colour: the index at the smallest distance (colour_space.h), a
// tie going to the lowest index. Two searches with the same answers, entry for entry:
//
// - nearest_by_brute_force examines all 256 colours: the reference.
// - nearest examines the colours in the order of one coordinate outward from the query's, and
//   stops on a side once that coordinate's term alone is strictly larger than the best distance
//   found: every colour further out on that side is at least that far, so none can be nearer or
//   tie. Only the pruning differs; the distances are the same function's, so the answers are
//   bit-identical to the brute force's.
#pragma once

#include <array>
#include <cstdint>

#include "palette/game_palette.h"
#include "tables/colour_space.h"

namespace tables {

int nearest_by_brute_force(const Weights& weights, const PalettePoints& colours, const Point& query);

// The palette prepared for `nearest`: its colours sorted by the coordinate with the widest
// weighted spread.
struct NearestSearch {
    Weights weights;
    int axis;                                              // the coordinate sorted by
    std::array<double, palette::palette_colours> keys;     // colours' `axis` coordinates, ascending
    std::array<std::uint8_t, palette::palette_colours> order;  // index of the colour at each key
    PalettePoints colours;                                 // by palette index
};
NearestSearch prepare_search(Match match, const palette::GamePalette& colours);

// The nearest index to `query`. `guess` (an index, or -1 for none) only makes the search
// quicker when it is near the answer; the answer is the same whatever it is.
int nearest(const NearestSearch& search, const Point& query, int guess = -1);

}  // namespace tables
