// The two tables a tile is drawn through, read from the game's files piece by piece: the swap
// table of a pal number and one shade table. The engine draws a pixel of colour i with pal p at
// shade s as palette[shade_s[swap_p[i]]]; colours_through_swap (tables/swap_tables.h) makes the
// 256 colours of that from these tables.
#pragma once

#include "common/failure.h"
#include "game/game_file.h"
#include "game/swap_table.h"

namespace game {

// Where a game's files other than its palettes may be looked for without --from: in its archive
// too where that is a GRP; only loose where it is not (Blood's RFF is not read here, and Blood
// keeps its tile files loose).
LookIn where_to_look(const GameInfo& game);

// Shade table `shade` (0 the brightest) of the game's shade tables: those after PALETTE.DAT's
// palette (its count of shades is read, then the table's 256 bytes, nothing else), or Blood's
// NORMAL.PLU, 64 tables of 256 bytes. Refused, naming the file, when it is missing (saying that
// --shade needs it), has no tables, states a count of shades it does not hold, or has no table
// `shade` ("has 32 shade tables, 0 to 31: there is no shade 40").
common::Result<SwapTable> read_shade_table(GameFileFinder& finder, int shade);

// Shade table `shade` of a PALETTE.DAT found already, checked as parse_palette_dat checks the
// file, from its count of shades and its size alone (nothing else of it is read).
common::Result<SwapTable> palette_dat_shade_table(const GameFile& file, int shade);

// The swap table of pal `number` in effect: LOOKUP.DAT's last record of that number (the file is
// read whole, as its records are in no order). Refused, naming the file, when it is missing (saying
// that --swap needs it), broken or has no record of `number`; refused in one line for a game
// whose files hold no swap tables (Shadow Warrior makes its swaps in its code) or keeps them in a
// form not read here (Blood's PLU files, which have the shades in them).
common::Result<SwapTable> read_swap_table(GameFileFinder& finder, int number);

}  // namespace game
