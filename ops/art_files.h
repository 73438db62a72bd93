// What the art operations read of the game: its tile files (TILES000.ART, TILES001.ART, ... up
// to the first number that is not there, loose in any case or in the game's archive, as every
// game file is found; Blood's loose only), and the game palette's colours with its fullbright
// colours (tables/art_match.h), from PALETTE.DAT or Blood's BLOOD.PAL and NORMAL.PLU.
#pragma once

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

// The game's tile files with their tables, none when there are none; `from` an archive the game's
// files are read from (none for the current directory's). Refused when one cannot be looked for
// or its tables cannot be read, naming it.
common::Result<std::vector<ArtFileFound>> find_art_files(const game::GameInfo& game,
                                                         std::optional<std::string_view> from,
                                                         ArtReading reading = ArtReading::tables);

// The whole of a tile file, read from where it is.
common::Status read_art_file(const ArtFileFound& file, std::vector<std::uint8_t>& bytes);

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
