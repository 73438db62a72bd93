// What `show` and `swap show` print: a 16 x 16 grid of colour swatches for a terminal, or one
// line per colour; and how every command that shows colours on a terminal encodes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "pictures/console.h"
#include "game/game_palette.h"
#include "game/swap_table.h"

namespace pictures {

enum class ShowStyle : std::uint8_t {
    plain,        // "  0   0   0   0 #000000", one line per colour
    xterm_256,    // swatches in the nearest of the 256 xterm colours
    true_colour,  // swatches in 24-bit colour
};

// How colours are shown on the console: plain text when its output is not a terminal or NO_COLOR
// is set; else 24-bit colour when COLORTERM says the terminal has it, the 256 xterm colours when
// not. Every command that shows colours asks here.
ShowStyle show_style(const Console& console);

enum class ColourLayer : std::uint8_t { foreground, background };

// How an 8-bit colour is named in an escape sequence (SGR), after the layer's 38 or 48: "2;R;G;B"
// in 24-bit colour, "5;N" with N the nearest xterm colour; nothing for plain text.
std::string colour_code(ShowStyle style, int red, int green, int blue);

// The escape sequence that makes the foreground or the background the colour of `code`:
// "\x1b[38;" or "\x1b[48;", the code, "m".
std::string colour_sequence(ColourLayer layer, std::string_view code);

// The two in one: "\x1b[48;2;R;G;Bm", "\x1b[48;5;Nm"; nothing for plain text.
std::string colour_sequence(ShowStyle style, ColourLayer layer, int red, int green, int blue);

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

// Colour `index` of the palette as a swatch `width` columns wide, the colour reset after it;
// empty for the plain style.
std::string swatch(const game::GamePalette& colours, int index, ShowStyle style, int width = 4,
                   game::Levels levels = game::Levels::six_bit);

// The xterm colour (16 to 255: the 6 x 6 x 6 cube and the grey ramp; 0 to 15 are the
// terminal's own and vary) nearest to an 8-bit colour, as the table builder judges nearness.
int nearest_xterm_colour(int red, int green, int blue);

}  // namespace pictures
