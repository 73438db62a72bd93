// The shade and translucency tables rebuilt for the game palette as it is: PALETTE.DAT's, or
// Blood's NORMAL.PLU and TRANS.TLU (with the other PLUs, when asked) for BLOOD.PAL.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/change.h"
#include "game/games.h"
#include "game/palette_dat.h"
#include "ops/table_options.h"

namespace ops {

struct TableRebuild {
    const game::GameInfo* game = nullptr;
    std::optional<std::string> from;  // a game file or an archive named outright
    TableOptions options;
    bool rebuild_swaps = false;  // Blood: every other PLU too
};

struct TableRebuildPlan {
    game::Change change;
    std::vector<std::uint8_t> old_file;                // PALETTE.DAT as it was
    std::optional<game::PaletteDatLayout> old_tables;  // views into old_file; none for Blood
};

common::Result<std::vector<std::string>> table_rebuild_targets(const TableRebuild& rebuild);

common::Result<TableRebuildPlan> plan_table_rebuild(const TableRebuild& rebuild);

}  // namespace ops
