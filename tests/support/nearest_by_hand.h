// The reference of every colour match: the palette's nearest colour to a point by OKLab, each
// colour but 255 and those `left_out` examined in turn, the lowest index of a tie.
#pragma once

#include "game/game_palette.h"
#include "tables/colour_space.h"
#include "tables/tables.h"

inline int nearest_by_hand(const game::GamePalette& colours, game::Levels levels, const tables::Point& query,
                           const tables::Fullbright& left_out) {
    const tables::PalettePoints points = tables::palette_points(tables::Match::oklab, colours, levels);
    int best = -1;
    double best_distance = 0.0;
    for (int i = 0; i < 255; ++i) {
        if (left_out[static_cast<std::size_t>(i)]) continue;
        const double d = tables::distance(tables::weights_of(tables::Match::oklab), query, points[static_cast<std::size_t>(i)]);
        if (best < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}
