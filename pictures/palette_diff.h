// Two palettes compared colour by colour, as `diff` prints them and as a dry run of an update
// shows what it would change.
#pragma once

#include <string>
#include <vector>

#include "pictures/swatches.h"
#include "game/game_palette.h"

namespace pictures {

struct ColourChange {
    int index;
    double distance;  // dE: the Euclidean distance of the two colours in OKLab (black to white is 1)
};

// The colours whose bytes differ, lowest index first.
// Both palettes in the game's `levels`.
std::vector<ColourChange> palette_changes(const game::GamePalette& before, const game::GamePalette& after,
                                         game::Levels levels = game::Levels::six_bit);

// One line per change, "  7 10 20 30 #28507a -> 11 20 30 #2c507a 0.012": the index, each
// colour's levels as the game files hold them and its #rrggbb (as every 8-bit format has it),
// and dE to three decimals; in a swatch style each line starts with the two colours, old beside
// new. Then the summary line: "3 of 256 colours differ; the largest dE is 0.250, at colour 7",
// or "the palettes are the same".
std::string render_palette_diff(const game::GamePalette& before, const game::GamePalette& after,
                                const std::vector<ColourChange>& changes, ShowStyle style,
                                game::Levels levels = game::Levels::six_bit);

}  // namespace pictures
