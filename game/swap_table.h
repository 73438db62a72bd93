// A palette swap table: 256 colour indexes, entry i the colour that a pixel of colour i shows
// instead when a sprite or wall is drawn with the table's pal number (the game's shade tables
// then apply to the swapped colour). Colour 255 is transparent in sprites and masked walls and
// is never drawn, whatever its entry says; a table keeps that entry at 255.
//
// A range of a table sends the colours FIRST-LAST linearly onto TO_FIRST-TO_LAST: entry i
// becomes TO_FIRST + (i - FIRST)(TO_LAST - TO_FIRST)/(LAST - FIRST), rounded half away from zero.
// The same rule builds a table from a map and describes a table as a list of ranges, so what a
// listing prints is what a map of the same text makes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/game_palette.h"

namespace game {

using SwapTable = std::array<std::uint8_t, palette_colours>;
using SwapTableView = std::span<const std::uint8_t, palette_colours>;

inline constexpr int transparent_colour = 255;

// FIRST <= LAST; TO_FIRST may be above TO_LAST (the range runs downwards). A single colour
// (FIRST = LAST) has a single colour as its target (TO_FIRST = TO_LAST).
struct SwapRange {
    int first;
    int last;
    int to_first;
    int to_last;
};

// The entry that `range` gives colour i (first <= i <= last), in exact integer arithmetic.
constexpr int range_entry(const SwapRange& range, int i) {
    if (range.last == range.first) return range.to_first;
    const int numerator = (i - range.first) * (range.to_last - range.to_first);
    const int denominator = range.last - range.first;
    const int rounded = numerator >= 0 ? (2 * numerator + denominator) / (2 * denominator)
                                       : -((-2 * numerator + denominator) / (2 * denominator));
    return range.to_first + rounded;
}

}  // namespace game
