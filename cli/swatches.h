// What `show` prints: a 16 x 16 grid of colour swatches for a terminal, or one line per colour.
#pragma once

#include <cstdint>
#include <string>

#include "game/game_palette.h"

namespace cli {

enum class ShowStyle : std::uint8_t {
    plain,        // "  0   0   0   0 #000000", one line per colour
    xterm_256,    // swatches in the nearest of the 256 xterm colours
    true_colour,  // swatches in 24-bit colour
};

// The whole output. The grid is 68 columns wide: a row index and 16 swatches of 4 columns.
std::string render_palette(const game::GamePalette& colours, ShowStyle style);

// Colour `index` of the palette as a swatch `width` columns wide, the colour reset after it;
// empty for the plain style.
std::string swatch(const game::GamePalette& colours, int index, ShowStyle style, int width = 4);

// The xterm colour (16 to 255: the 6 x 6 x 6 cube and the grey ramp; 0 to 15 are the
// terminal's own and vary) nearest to an 8-bit colour, as the table builder judges nearness.
int nearest_xterm_colour(int red, int green, int blue);

}  // namespace cli
