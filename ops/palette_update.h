// A palette file's colours put into the game: one of the palettes of LOOKUP.DAT (or Blood's
// palette files) over its 768 bytes, or the game palette with the tables rebuilt for it (in
// PALETTE.DAT, or Blood's PLU files and TRANS.TLU), or the game palette's 768 bytes alone. The
// interactive program's updates and the command line's `update` are this one operation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/change.h"
#include "game/game_palette.h"
#include "game/games.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"
#include "ops/art_remap.h"
#include "ops/table_options.h"

namespace ops {

struct PaletteUpdate {
    const game::GameInfo* game = nullptr;
    const game::PaletteInfo* palette = nullptr;
    std::optional<std::string> to;  // a game file or an archive named outright; none for the game's own files
    std::string input;              // the palette file the colours were read from, never the file written
    game::GamePalette colours{};    // in the palette's levels
    bool palette_only = false;      // the game palette's 768 bytes alone, the tables as they are
    bool make_new = false;          // a game palette where there is none (otherwise refused)
    bool rebuild_swaps = false;     // Blood: every other PLU too
    bool remap_art = false;         // the game palette's: every tile file remapped to keep its colours (ops/art_remap.h)
    TableOptions table_options;
    game::ShortLookup short_lookup = game::ShortLookup::refused;
};

// The change, and what it replaces, for a dry run to show.
struct PaletteUpdatePlan {
    game::Change change;
    std::optional<game::GamePalette> before;  // the colours replaced; none where there were none
    game::Levels levels = game::Levels::six_bit;
    std::optional<game::PaletteDatLayout> old_tables;  // PALETTE.DAT's, for the tables' changes
    std::vector<std::uint8_t> old_file;       // the bytes old_tables views
    std::vector<std::uint8_t> rebuilt_file;   // the new PALETTE.DAT, where it is rebuilt
    int plus_not_rebuilt = 0;                 // Blood without --swaps: the other PLUs left as they were
    std::optional<ArtRemapStats> art_remap;   // remap_art: what the remap of the art changes
};

// The checks made before the palette file is read, so that a game file that cannot be written,
// or is the palette file itself, is reported first: the plan makes them again under the lock.
common::Status check_palette_update(const PaletteUpdate& update);

// The files the update writes, as far as they are known before the lock.
common::Result<std::vector<std::string>> palette_update_targets(const PaletteUpdate& update);

// Finds and reads the game's files again, checks everything and plans the writes.
common::Result<PaletteUpdatePlan> plan_palette_update(const PaletteUpdate& update);

// The interactive program's update of the game palette: PALETTE.DAT (found in any case) made to
// hold the colours and nothing else, as the table tool it hands over to expects; made where
// there is none.
common::Result<game::Change> plan_bare_game_palette(const game::GameInfo& game, const game::GamePalette& colours);

// The file plan_bare_game_palette writes.
common::Result<std::string> bare_game_palette_target(const game::GameInfo& game);

}  // namespace ops
