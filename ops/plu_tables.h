// Blood's tables rebuilt for its game palette, by `tables` and by `update game` alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_palette.h"
#include "game/game_write.h"
#include "game/games.h"
#include "ops/table_options.h"

namespace ops {

struct PluRebuild {
    std::vector<game::GameWrite> writes;  // NORMAL.PLU, TRANS.TLU, then with --swaps every other PLU
    int plus_not_rebuilt = 0;             // without --swaps: the other PLUs there are, left as they were
};

// Builds NORMAL.PLU (64 shade tables) and TRANS.TLU for `colours`, Blood's palette in 8-bit
// levels, by the rules of PALETTE.DAT's tables, keeping the fullbright colours the old NORMAL.PLU
// keeps (none without one) unless the options say otherwise; with `swaps` also every other PLU,
// from its own row 0 through the new NORMAL.PLU. The old files are found as every game file is
// (loose, else in the archive; `from` names another archive); each is written whole, as a loose file.
common::Result<PluRebuild> plan_plu_tables(const game::GameInfo& game, const game::GamePalette& colours,
                                           const TableOptions& options, bool swaps,
                                           std::optional<std::string_view> from);

// The loose files that plan_plu_tables writes, found before the update lock.
common::Result<std::vector<std::string>> plu_table_targets(const game::GameInfo& game, bool swaps,
                                                           std::optional<std::string_view> from);

}  // namespace ops
