// The game's palette swaps: where the game keeps them (the one place that says so), LOOKUP.DAT
// read whole and split into its records (or Blood's PLU files read as such records), the game
// palette and the shade table its colours are seen through, and the one change of a swap table,
// planned for the change step.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "game/change.h"
#include "formats/formats.h"
#include "game/game_file.h"
#include "game/game_palette.h"
#include "game/games.h"
#include "game/lookup_records.h"
#include "game/swap_table.h"

namespace ops {

// Which game's swap tables, read from where, seen at which shade.
struct SwapQuery {
    const game::GameInfo* game = nullptr;
    std::optional<std::string> from;  // a game file or an archive named outright (--from, --to)
    std::optional<int> shade;         // Blood: the PLU rows shown; else the shade the colours are seen at
};

// Whether a command only reads the swap tables or also writes them back.
enum class SwapAccess : std::uint8_t { read, write };

// The game's swap tables, read whole: LOOKUP.DAT's records, or for Blood the PLU files' rows (row
// 0, or row S with --shade), laid out as LOOKUP.DAT's records so that every command reads them
// alike. The records are views into `bytes`, so it is filled in place and never copied.
struct SwapFile {
    const game::GameInfo* game = nullptr;
    game::GameFile file;  // LOOKUP.DAT; for Blood, none ("the PLU files")
    std::string target;   // SwapAccess::write: the loose file the edit is written to (LOOKUP.DAT)
    std::vector<std::uint8_t> bytes;
    game::LookupRecords records;
    std::string game_file;                        // --from or --to, or empty
    game::Levels levels = game::Levels::six_bit;  // the game palette's
    std::vector<std::uint8_t> normal;             // Blood: NORMAL.PLU, which a swap is made through

    SwapFile() = default;
    SwapFile(const SwapFile&) = delete;
    SwapFile& operator=(const SwapFile&) = delete;
};

// Reads the game's swap tables into `swaps`, from the file the query names when it names one. A game that keeps no swap tables in LOOKUP.DAT is
// refused here, in one line that says where its swaps are. With SwapAccess::write, the checks
// every update makes come first: the loose file written (the file itself, or a new LOOKUP.DAT for
// one found only in the GRP archive) must be writable, or not there yet.
common::Status read_swap_file(const SwapQuery& query, SwapAccess access, SwapFile& swaps);

// The colours of the game palette as a swap shows them: the palette, the shade table a swap's
// colours are seen through (the identity without --shade, and for Blood, whose PLU rows are
// shaded already) and the one the colours as they are are seen through (shade S of PALETTE.DAT,
// or of NORMAL.PLU).
struct SwapColours {
    game::GamePalette palette;
    game::SwapTable shade;
    game::SwapTable plain_shade;
};

// The game palette from PALETTE.DAT, found as every command finds it (loose, else in the GRP
// archive here, or in the archive the swap tables were read from) and, with a shade S, its
// shade table S. A failure says what it is needed for ("PALETTE.DAT: No such file or directory; the
// game palette is needed to turn hues"), or names the shade tables there are.
common::Result<SwapColours> read_swap_colours(const SwapFile& swaps, std::optional<int> shade,
                                              std::string_view needed_for);

// The table in effect for P, or a failure naming the game file: "LOOKUP.DAT: holds no swap table
// of pal 30".
common::Result<game::SwapTable> table_in_effect(const SwapFile& swaps, int pal);

// What a command makes of pal P's table, from the swap tables as they are read for it: the new
// table to put, or none to remove every record of P.
using SwapBuild = std::function<common::Result<std::optional<game::SwapTable>>(const SwapFile&)>;

// The one change of the swap tables every command makes (swap update, make, remove): reads them
// (read_swap_file, SwapAccess::write), builds P's table and plans its write into LOOKUP.DAT (the
// record in effect replaced in place, or one added, or every record of P removed), described by
// the pal numbers added, replaced or removed where `describe` asks for it (a dry run); for
// Blood as PLU P, NORMAL[s][table[i]] for each of its 64 rows, a loose file (Blood's PLU files
// are never removed).
common::Result<game::Change> plan_swap_change(const SwapQuery& query, int pal, const SwapBuild& build, bool describe);

// The file that change writes, as far as it is known before the lock.
common::Result<std::vector<std::string>> swap_change_targets(const SwapQuery& query, int pal);

}  // namespace ops
