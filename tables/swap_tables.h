// The swap tables of LOOKUP.DAT's records, built and updated from colours (game/swap_table.h
// says what a table is).
//
// - A build starts from the identity or from another record's table and applies steps in order,
//   a later one over an earlier one: a map sends a range of colours linearly onto another (the
//   rule of swap_table.h); a hue turn takes, for each colour of a range, the colour its entry
//   shows now, turns its OKLCh hue (lightness and chroma kept, no clipping to what sRGB can show)
//   and takes the game palette's colour nearest to that OKLab point.
// - An update takes the 256 colours of a palette file as what the table should show: an entry
//   whose colour the file gives as the table shows it now keeps its byte, any other becomes the
//   game palette's colour nearest to the file's.
// "Nearest" is the oklab match of the shade tables (colour_space.h: the same points and the same
// distance), a tie going to the lowest index, and colour 255 is never a target: it is
// transparent in sprites, so a pixel swapped onto it would vanish. Entry 255 is 255 in every
// table these functions give.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/failure.h"
#include "game/game_palette.h"
#include "game/swap_table.h"
#include "tables/colour_space.h"

namespace tables {

using game::SwapTable;

// The table that changes nothing: entry i is i.
SwapTable identity_swap_table();

// 256 bytes taken as a table, entry 255 made 255: another record's table to start from, or a
// remap file's bytes (which a port loads as the table itself).
SwapTable swap_table_from(game::SwapTableView bytes);

// ---- Steps, and their text ------------------------------------------------------------------

// The colours first to last, first <= last, both 0 to 255.
struct ColourRange {
    int first;
    int last;
};

// "A-B", or "A" for the single colour A: decimal colour indexes, no spaces. Refused in plain
// words when it is not of that form, an index is not 0 to 255, or A > B.
common::Result<ColourRange> parse_colour_range(std::string_view text);

// A map "A-B=C-D": the colours A to B onto C to D, which may run downwards (C > D). Either side
// may be a single colour N, standing for N-N: "A=C" moves one colour, "A-B=C" sends a whole
// range onto one. Refused in plain words when it is not of that form, an index is not 0 to 255,
// A > B, or a single colour is mapped onto a range ("5=10-20").
common::Result<game::SwapRange> parse_colour_map(std::string_view text);

// The degrees of a hue turn: a decimal number, negative or with a fraction as well. Refused when
// it is not a finite number.
common::Result<double> parse_hue_degrees(std::string_view text);

struct HueTurn {
    double degrees;  // counterclockwise in OKLab's (a, b) plane, as OKLCh's hue angle grows
    ColourRange on;
};

// The steps below take ranges and maps as the readers above give them (indexes 0 to 255, first
// at most last).

// Entries map.first to map.last become what the map's rule gives them, whatever they were;
// entry 255 stays 255.
void apply_colour_map(SwapTable& table, const game::SwapRange& map);

// Each entry i of turn.on but 255 becomes the colour of `palette` (of the game's `levels`) nearest
// to palette[table[i]] with its hue turned.
void apply_hue_turn(SwapTable& table, const game::GamePalette& palette, const HueTurn& turn,
                    game::Levels levels = game::Levels::six_bit);

struct SwapStep {
    enum class Kind : std::uint8_t { map, hue };
    Kind kind;
    game::SwapRange map;  // for a map
    HueTurn hue;          // for a hue turn
};

// `start` with the steps applied in order, and entry 255 made 255. `palette` is the game palette
// (of the game's `levels`), which only a hue turn needs: the build is refused when one is given
// and `palette` is null.
common::Result<SwapTable> build_swap_table(const SwapTable& start, std::span<const SwapStep> steps,
                                           const game::GamePalette* palette,
                                           game::Levels levels = game::Levels::six_bit);

// ---- Colours ----------------------------------------------------------------------------

// The index from 0 to 254 whose point is nearest to `query` (both oklab points): the smallest
// distance, the lowest index of a tie.
int nearest_drawable_colour(const PalettePoints& palette, const Point& query);

// The table that shows `colours` (a palette file's 256 colours in the game's `levels`) on the
// game palette `palette`: entry i keeps its byte in `current` when colour i equals
// palette[current[i]] as a palette file gives a game colour (a 6-bit level's low six bits, which
// is what every format writes; an 8-bit level as it is), else it becomes the colour nearest to
// colour i. Entry 255 is 255.
SwapTable updated_swap_table(const SwapTable& current, const game::GamePalette& palette,
                             const game::GamePalette& colours, game::Levels levels = game::Levels::six_bit);

// The colours a table shows: entry i is palette[table[i]], or palette[shade[table[i]]] through a
// shade table. Entry 255 too, as the table gives it.
game::GamePalette colours_through_swap(const game::GamePalette& palette, game::SwapTableView table);
game::GamePalette colours_through_swap(const game::GamePalette& palette, game::SwapTableView table,
                                       game::SwapTableView shade);

}  // namespace tables
