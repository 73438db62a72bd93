// Where the tile commands get what they draw: the game's tile files (TILES000.ART, TILES001.ART,
// ..., loose in any case or inside the game's archive, as every game file is found), the one tile
// asked for, and the colours it is drawn in (--palette, --swap, --shade). Of each tile file only
// its header and tables are read, and of the file that holds the tile that tile's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "art/art.h"
#include "cli/invocation.h"
#include "pictures/tile_picture.h"
#include "common/failure.h"
#include "game/game_file.h"

namespace cli {

struct TileFile {
    std::string name;     // TILES000.ART
    game::GameFile file;  // where it is read from
    art::ArtFile tables;
};

// The finders a tile command reads through (one scan of the current directory and one reading of
// the archive's directory for all it needs). --from names an archive, from which every file is
// then read; or a single tile file, the only one then, while the palette and the tables come from
// the current directory's game files.
struct TileFinders {
    game::GameFileFinder game_files;      // the palette, LOOKUP.DAT, the shade tables, and the tile files
    std::optional<std::string> tile_file;  // --from when it names one tile file
};

common::Result<TileFinders> tile_finders(const Invocation& invocation);

// A tile file that is there, its header and tables read, or why they could not be.
struct LocatedTileFile {
    std::string name;
    game::GameFile file;
    common::Result<art::ArtFile> tables;
};

// The tile files TILES000.ART, TILES001.ART, ... up to the first number that is not there (with
// --from naming a tile file, that file alone), with their tables. Refused when there is none, and
// when one cannot be looked for (an archive that is not one, a directory that cannot be read).
common::Result<std::vector<LocatedTileFile>> locate_tile_files(TileFinders& finders);

// The same, each with its header and tables; refused as well when one of them cannot be read or
// is not a whole tile file.
common::Result<std::vector<TileFile>> find_tile_files(TileFinders& finders);

struct HeldTile {
    const TileFile* file;  // the file it is read from: of two that hold its number, the later
    art::Tile tile;
};

// Tile `number`, its pixels read. Refused in one line when no file holds it ("is in no tile file
// (they hold tiles 0 to 511)") and when it is empty.
common::Result<HeldTile> read_held_tile(const std::vector<TileFile>& files, std::uint32_t number);

// Tile `number` as find_tile_files and read_held_tile find it, refused alike, with the tables
// of its own file alone: every file's tables are read and checked, and those of the others let
// go at once (twenty files of 256 tiles held 80 KB of tables that a drawing never looks at).
struct FoundTile {
    TileFile file;             // the file it is read from: of two that hold its number, the later
    art::TileColumns columns;  // as the file stores them: drawing reads them so

    // Its pixels in rows, as an image file wants them.
    art::Tile rows() const { return art::tile_from_columns(columns.width, columns.height, columns.columns); }
};
common::Result<FoundTile> find_tile(TileFinders& finders, std::uint32_t number);

// The colours a tile is drawn in: the palette that --palette names (a NAME of the game's, or a
// palette file), by default the game palette; through pal `swap`'s table when given, then through
// shade table `shade` when given, as the engine draws: palette[shade[swap[i]]]. 8-bit levels.
common::Result<pictures::DrawnColours> drawn_colours(const Invocation& invocation, TileFinders& finders,
                                           std::optional<int> swap, std::optional<int> shade);

// "TILES000.ART in DUKE3D.GRP: tiles 0 to 255, 241 not empty", or why its tables could not be
// read: a line of tile list, without the name in front.
std::string describe_tile_file(const LocatedTileFile& file);

}  // namespace cli
