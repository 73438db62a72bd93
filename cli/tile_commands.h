// What the tile commands share with other commands: a tile drawn beside itself under a pal
// number's swap table, as `swap show P --tile N` shows it.
#pragma once

#include <cstdint>

#include "cli/commands.h"

namespace cli {

// Draws tile `tile` twice, side by side, on the console: as it is, in the colours of the
// invocation's --palette (by default the game palette) through its --shade where given, and
// under pal `pal`'s swap table of LOOKUP.DAT before that shade (render_tiles_side_by_side). The
// files are found as tile show finds them (--from, --game). Refused, as tile show is, when the
// console is not a terminal that shows colours, for a tile that no file holds or an empty one,
// and where --swap `pal` would be (no LOOKUP.DAT, no record of `pal`, a game without swap tables).
Status show_tile_beside_swap(const Invocation& invocation, const Console& console, std::uint32_t tile, int pal);

}  // namespace cli
