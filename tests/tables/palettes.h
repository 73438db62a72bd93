// Palettes made for the table tests.
#pragma once

#include <cstdint>
#include <random>

#include "game/game_palette.h"

namespace test_palettes {

inline void set_colour(game::GamePalette& colours, int index, int red, int green, int blue) {
    colours.bytes[3 * index] = static_cast<std::uint8_t>(red);
    colours.bytes[3 * index + 1] = static_cast<std::uint8_t>(green);
    colours.bytes[3 * index + 2] = static_cast<std::uint8_t>(blue);
}

// Colour i is the grey of level i / 4: every level 0 to 63 four times, its first copy at 4 x level.
inline game::GamePalette grey_ramp() {
    game::GamePalette colours{};
    for (int i = 0; i < game::palette_colours; ++i) set_colour(colours, i, i / 4, i / 4, i / 4);
    return colours;
}

// Random levels; with `distinct` colours, each index takes one of that many random colours, so
// that most colours are duplicates of others.
inline game::GamePalette random_palette(std::uint32_t seed, int distinct = game::palette_colours) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 63);
    game::GamePalette pool{};
    for (std::uint8_t& byte : pool.bytes) byte = static_cast<std::uint8_t>(level(random));
    game::GamePalette colours{};
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    for (int i = 0; i < game::palette_colours; ++i) {
        const int from = distinct == game::palette_colours ? i : pick(random);
        set_colour(colours, i, pool.bytes[3 * from], pool.bytes[3 * from + 1], pool.bytes[3 * from + 2]);
    }
    return colours;
}

}  // namespace test_palettes
