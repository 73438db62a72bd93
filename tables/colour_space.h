// The two ways this program tells how close two colours are, both on colours given as real
// levels (0 to 63, or 0 to 255 for a game of 8-bit levels; fractions allowed, as a shade or a blend
// of the game's levels gives):
//
// - oklab: a level L is the sRGB value L / 63 (L / 255 for 8-bit levels); with the sRGB transfer function that becomes
//   linear light, and linear light becomes OKLab. The distance is the squared Euclidean distance
//   in OKLab, all in double precision. This is the default: it follows how the eye sees colour.
// - rgb: the levels themselves, the distance weighted 30/59/11 (red/green/blue) on the squared
//   differences. The classic choice, kept for tables that look like the old ones.
//
// Both are one formula: a colour is a point of three coordinates and the distance is the sum of
// weighted squared coordinate differences. Every search uses `distance` below, so two searches
// that examine the same candidates give bit-identical distances and the same answers.
#pragma once

#include <array>
#include <cstdint>

#include "game/game_palette.h"

namespace tables {

enum class Match : std::uint8_t { oklab, rgb };

// A colour in the coordinates of a match: (L, a, b) for oklab, (red, green, blue) levels for rgb.
struct Point {
    double coordinate[3];
};

// The weight of each coordinate's squared difference: 1, 1, 1 for oklab and 30, 59, 11 for rgb.
struct Weights {
    double of[3];
};
Weights weights_of(Match match);

// The weighted squared difference of one coordinate, exactly as `distance` computes it. A search
// may use it as a lower bound of the whole distance (the other two terms are never negative, and
// rounding a sum of non-negative terms never makes it smaller than one of them).
inline double coordinate_term(const Weights& weights, const Point& query, const Point& candidate, int axis) {
    const double difference = query.coordinate[axis] - candidate.coordinate[axis];
    return weights.of[axis] * (difference * difference);
}

// The squared distance: the three terms added in the order 0, 1, 2.
inline double distance(const Weights& weights, const Point& query, const Point& candidate) {
    return (coordinate_term(weights, query, candidate, 0) + coordinate_term(weights, query, candidate, 1)) +
           coordinate_term(weights, query, candidate, 2);
}

// sRGB value (0 to 1) to linear light, with the standard transfer function.
double srgb_to_linear(double value);

// The top level of a game's levels: 63 for 6-bit ones, 255 for 8-bit ones.
double full_level(game::Levels levels);

// A real level to linear light: srgb_to_linear(level / 63) for 6-bit levels, level / 255 for
// 8-bit ones.
double level_to_linear(double level, game::Levels levels = game::Levels::six_bit);

// Linear-light sRGB to OKLab.
Point oklab_from_linear(double red, double green, double blue);

// A colour of real levels (6-bit unless said) as a point of the match, in two steps that a caller
// may also take apart (to compute each channel once for many colours) with the same result to
// the bit: each level to a channel value (the level itself for rgb, linear light for oklab), then
// the three channel values to the point.
double channel_of_level(Match match, double level, game::Levels levels = game::Levels::six_bit);
Point point_of_channels(Match match, double red, double green, double blue);
Point point_of_levels(Match match, double red, double green, double blue,
                      game::Levels levels = game::Levels::six_bit);

// The 256 colours of a palette as points of the match.
using PalettePoints = std::array<Point, game::palette_colours>;
PalettePoints palette_points(Match match, const game::GamePalette& colours,
                             game::Levels levels = game::Levels::six_bit);

}  // namespace tables
