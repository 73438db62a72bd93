// What the art operations read of the game: its tile files (TILES000.ART, TILES001.ART, ... up
// to the first number that is not there, loose in any case or in the game's archive, as every
// game file is found; Blood's loose only), and the game palette's colours with its fullbright
// colours (tables/art_match.h), from PALETTE.DAT or Blood's BLOOD.PAL and NORMAL.PLU.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/art.h"
#include "common/failure.h"
#include "game/game_file.h"
#include "game/game_palette.h"
#include "game/games.h"
#include "tables/tables.h"

namespace ops {

struct ArtFileFound {
    std::string name;     // TILES000.ART
    game::GameFile file;  // where it is read from
    art::ArtFile tables;
    std::vector<std::uint8_t> bytes;  // the whole file, where asked for
};

// Of each file, its tables only, or the whole file (read once, its tables taken from it).
enum class ArtReading : std::uint8_t { tables, whole };

// Each tile file of the game in turn, with its tables or why they cannot be read: TILES000.ART,
// TILES001.ART, ... up to the first number that is not there, each found through `finder` as
// every game file is (Blood's loose only). Of a file only its header and tables are read, in one
// positioned read (a ZIP's member, which is read only whole, excepted). Gives the absence of
// TILES000.ART where there is no tile file at all, and a failure to look for one.
using ArtFileVisit = std::function<void(std::string name, const game::GameFile& file, common::Result<art::ArtFile> tables)>;
common::Status visit_art_files(game::GameFileFinder& finder, const ArtFileVisit& visit);

// The header and tables of one tile file, read as visit_art_files reads each file's.
common::Result<art::ArtFile> read_art_file_tables(const game::GameFile& file);

// The game's tile files with their tables, none when there are none; `from` an archive the game's
// files are read from (none for the current directory's). Refused when one cannot be looked for
// or its tables cannot be read, naming it.
common::Result<std::vector<ArtFileFound>> find_art_files(const game::GameInfo& game,
                                                         std::optional<std::string_view> from,
                                                         ArtReading reading = ArtReading::tables);

// The whole of a tile file, read from where it is (a tile file may be far larger than the 16 MiB
// of any other game file).
common::Status read_art_file(const ArtFileFound& file, std::vector<std::uint8_t>& bytes);
common::Status read_whole_art_file(const game::GameFile& file, std::vector<std::uint8_t>& bytes);

// The loose file a change of the tile file writes: the file itself, or for an archive's member a
// loose copy of it (game::file_written).
std::string art_file_written(const ArtFileFound& file);

// The game palette and what the art operations keep apart of it.
struct GameColours {
    game::GamePalette colours{};
    game::Levels levels = game::Levels::six_bit;
    tables::Fullbright fullbright;  // none where the game has no shade tables yet
};

// The game palette's colours, and its fullbright colours by its shade tables (PALETTE.DAT's, or
// Blood's NORMAL.PLU where there is one).
common::Result<GameColours> read_game_colours(const game::GameInfo& game, std::optional<std::string_view> from);

// The fullbright colours of `colours` by the shade tables of a PALETTE.DAT layout, or of a PLU.
tables::Fullbright fullbright_of_palette_dat(const game::PaletteDatLayout& layout, game::Levels levels);
common::Result<tables::Fullbright> fullbright_of_normal_plu(const game::GameInfo& game, const game::GamePalette& colours,
                                                           std::optional<std::string_view> from);

}  // namespace ops
