/*
 * Fetches a single 256-entry table, for shading or for palette swaps, from whichever file the game
 * keeps it in. The game's row, reached through the finder, decides the route, and a game without
 * such a file is refused before any search. For shades, the size and the stated count are checked
 * first, so that only the wanted table has to be asked for; for swaps, the whole file is read and
 * parsed. Failures are returned to the caller with the file or the game named.
 */
#include "game/drawing_tables.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/byte_count.h"
#include "common/little_endian.h"
#include "game/lookup_records.h"
#include "game/palette_dat.h"

namespace game {

namespace {

using common::byte_count;
using common::failed;

// A game file that is not there, with what it was wanted for.
common::Failure missing(common::Failure failure, const char* wanted_for) {
    // Only a file that is absent gets the explanation. One that is there but cannot be used keeps
    // its own reason, since what it was wanted for would not explain that.
    if (failure.absent) failure.reason += std::string(" (") + wanted_for + ")";
    return failure;
}

// The offset counts from the start of the game file, not of an archive around it; read_game_bytes
// adds the member's position and refuses a range that runs past the file's end.
common::Result<SwapTable> table_at(const GameFile& file, std::uint64_t offset) {
    SwapTable table;
    if (common::Status failure = read_game_bytes(file, offset, table)) return *failure;
    return table;
}

// Expects at least one table, as the last valid number is the count less one. Both callers have
// made sure of that before they get here.
common::Failure no_such_shade(const std::string& where, int shades, int shade) {
    return failed(where, "has " + std::to_string(shades) + " shade tables, 0 to " + std::to_string(shades - 1) +
                             ": there is no shade " + std::to_string(shade));
}

common::Result<SwapTable> palette_dat_shade(GameFileFinder& finder, int shade) {
    const common::Result<GameFile> file = find_game_file(finder, palette_dat_file_name);
    if (!file) return missing(file.failure(), "--shade needs its shade tables");
    return palette_dat_shade_table(*file, shade);
}

}  // namespace

common::Result<SwapTable> palette_dat_shade_table(const GameFile& file_found, int shade) {
    const GameFile* const file = &file_found;
    const std::string where = describe(*file);
    // Equality belongs here too: a file of exactly the palette's size is a complete palette
    // without tables, not a damaged file.
    if (file->size <= palette_bytes)
        return failed(where, "holds no shade tables (" + byte_count(file->size) +
                                 "); paltrove tables makes them for its palette");
    std::uint8_t count[shade_count_bytes];
    // Catches a file cut off within the count, such as one of 769 bytes, which the test above lets
    // through.
    if (file->size < palette_bytes + shade_count_bytes)
        return failed(where, "has " + byte_count(file->size) + ": it ends inside the number of shades after the palette");
    if (common::Status failure = read_game_bytes(*file, palette_bytes, count)) return *failure;
    const int shades = common::little_endian_16(count);
    // The count comes from the file, so it is held to its range before any size or offset is
    // worked out from it.
    if (shades < 1 || shades > max_shade_count)
        return failed(where, "states " + std::to_string(shades) + " shades; a palette file has 1 to " +
                                 std::to_string(max_shade_count));
    // The whole layout has to be present, translucency table included, even though one shade table
    // is all that is read. A longer file passes, as bytes after the tables do no harm here.
    if (file->size < palette_dat_size(shades))
        return failed(where, "states " + std::to_string(shades) + " shades, which with the translucency table need " +
                                 byte_count(palette_dat_size(shades)) + ", but it has " + byte_count(file->size));
    if (shade >= shades) return no_such_shade(where, shades, shade);
    // The tables follow the palette and the two bytes of the count, so shade 3 starts at 768 + 2 +
    // 3 * 256 = 1538.
    return table_at(*file, palette_bytes + shade_count_bytes + std::uint64_t{shade_table_bytes} * shade);
}

namespace {

// NORMAL.PLU: shade tables of 256 bytes and nothing else.
common::Result<SwapTable> plu_shade(GameFileFinder& finder, int shade) {
    const common::Result<GameFile> file = find_game_file(finder, normal_plu_name, where_to_look(*finder.game));
    if (!file) return missing(file.failure(), "--shade needs its shade tables");
    const std::string where = describe(*file);
    // The file states no count, so its size is the only evidence of how many tables it has. Zero
    // is tested separately because it is also a multiple of 256.
    if (file->size == 0 || file->size % shade_table_bytes != 0)
        return failed(where, "is not a whole number of 256-byte shade tables (it has " + byte_count(file->size) + ")");
    // The cap of 65,536 is applied in 64 bits, before the conversion, so that a huge file cannot
    // overflow the int. A file of 16,384 bytes gives 64 tables.
    const auto shades = static_cast<int>(std::min<std::uint64_t>(file->size / shade_table_bytes, 1 << 16));
    if (shade >= shades) return no_such_shade(where, shades, shade);
    return table_at(*file, std::uint64_t{shade_table_bytes} * shade);
}

}  // namespace

LookIn where_to_look(const GameInfo& game) {
    return game.archive_kind == ArchiveKind::grp ? LookIn::loose_or_archive : LookIn::loose_only;
}

common::Result<SwapTable> read_shade_table(GameFileFinder& finder, int shade) {
    // A table source without a case here falls through to the refusal after the switch.
    switch (finder.game->tables) {
    case TableSource::palette_dat: return palette_dat_shade(finder, shade);
    case TableSource::plu_files: return plu_shade(finder, shade);
    }
    return failed(finder.game->title, "has no shade tables");
}

common::Result<SwapTable> read_swap_table(GameFileFinder& finder, int number) {
    const GameInfo& game = *finder.game;
    // Only a game with a LOOKUP.DAT gets past this switch; the others are refused by title,
    // without a search for a file.
    switch (game.swaps) {
    case SwapSource::none:
        return failed(game.title, "makes its palette swaps in its code: its files hold no swap tables for --swap");
    case SwapSource::plu_files:
        return failed(game.title, "keeps its palette swaps in its PLU files, with the shades in them, which --swap "
                                  "does not read");
    case SwapSource::lookup_dat: break;
    }
    const common::Result<GameFile> file = find_game_file(finder, lookup_file_name);
    if (!file) return missing(file.failure(), "--swap needs its swap tables");
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = read_whole_game_file(*file, bytes)) return *failure;
    const common::Result<LookupRecords> records = parse_lookup_records(bytes);
    // The parser is given bytes alone, so the name of the file is added to its failure here, and
    // likewise to that of the search for the number below.
    if (!records) return records.failure().about(describe(*file));
    const common::Result<SwapTable> table = swap_table_of(*records, number);
    if (!table) return table.failure().about(describe(*file));
    return table;
}

}  // namespace game
