// What `show` and `swap show` print: a 16 x 16 grid of colour swatches for a terminal, or one
// line per colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_palette.h"
#include "game/swap_table.h"

namespace cli {

enum class ShowStyle : std::uint8_t {
    plain,        // "  0   0   0   0 #000000", one line per colour
    xterm_256,    // swatches in the nearest of the 256 xterm colours
    true_colour,  // swatches in 24-bit colour
};

// The whole output, for colours of the game's `levels`. The grid is 68 columns wide: a row index
// and 16 swatches of 4 columns.
std::string render_palette(const game::GamePalette& colours, ShowStyle style,
                           game::Levels levels = game::Levels::six_bit);

// Colours before and after a swap: `before` colour i, `after` what a swap table `table` draws in
// its place (colour table[i], as `after` gives it). Plain, a line per colour: "  5   0   0   0
// #000000 ->   7  20  40  60 #14283c", the colour, then table[i] and its colour. As swatches:
// a line of the two titles, then two grids of 16 x 16 swatches of 2 columns side by side, the
// row index before the first: 70 columns.
std::string render_swap_preview(const game::GamePalette& before, const game::GamePalette& after,
                                game::SwapTableView table, std::string_view before_title,
                                std::string_view after_title, ShowStyle style,
                                game::Levels levels = game::Levels::six_bit);

// The xterm colour (16 to 255: the 6 x 6 x 6 cube and the grey ramp; 0 to 15 are the
// terminal's own and vary) nearest to an 8-bit colour, as the table builder judges nearness.
int nearest_xterm_colour(int red, int green, int blue);

}  // namespace cli
