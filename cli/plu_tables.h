// Blood's tables rebuilt for its game palette, by `tables` and by `update game` alike.
#pragma once

#include <optional>
#include <string_view>

#include "cli/commands.h"
#include "game/games.h"

namespace cli {

// Builds NORMAL.PLU (64 shade tables) and TRANS.TLU for `colours`, Blood's palette in 8-bit
// levels, by the rules of PALETTE.DAT's tables, keeping the fullbright colours the old NORMAL.PLU
// keeps (none without one) unless --fullbright says otherwise; with --swaps also every other PLU,
// from its own row 0 through the new NORMAL.PLU. The old files are found as every game file is
// (loose, else in the archive; `from` names another archive). Everything is built before anything
// is written; each file is then written whole, as a loose file.
Status rebuild_plu_tables(const game::GameInfo& game, const game::GamePalette& colours, const Invocation& invocation,
                          std::optional<std::string_view> from);

}  // namespace cli
