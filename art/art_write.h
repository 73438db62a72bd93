// Tile files written: a file rewritten whole with some of its tiles replaced or its pixels
// remapped, a new file made for tiles that no file holds, and the rule that says which file a
// tile number goes into. Everything here works on bytes in memory; writing them is the change
// step's (game/game_write.h).
//
// A rewritten file keeps what the game may rely on and this program does not interpret: the
// header's version and its stated count, every other tile's size, animation word and bytes, and
// any bytes after the last tile's pixels. Only the replaced tiles' sizes and pixels differ.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "art/art.h"
#include "common/failure.h"

namespace art {

// The largest number of tiles the games' tile files can hold: the ports' limit (MAXTILES in the
// EDuke32 family is 30,720); the original games hold fewer. Tile numbers run from 0 to one less.
inline constexpr std::uint32_t port_tile_limit = 30720;

// The tiles of a file of tiles `first` to `first + count - 1` when there is none to go by.
inline constexpr std::uint32_t default_tiles_per_file = 256;

// A tile's new pixels, row by row from the top left as Tile's; an empty tile (width or height 0)
// has none.
struct NewTile {
    std::uint32_t number;
    Tile pixels;
};

// The whole of `file` (at least up to its last tile's end: as read_art_tables checked it), whose
// tables are `tables`, with each tile of `replaced` given its new size and pixels. Every tile of
// `replaced` must be one the file holds, none twice. The animation words are kept, a replaced
// tile's too.
std::vector<std::uint8_t> rewrite_art_file(std::span<const std::uint8_t> file, const ArtFile& tables,
                                           std::span<const NewTile> replaced);

// A new tile file of tiles `first` to `first + count - 1` (count at least 1), all empty but the
// tiles of `tiles` (each held, none twice), every animation word 0; version 1 and the count in
// its header.
std::vector<std::uint8_t> new_art_file(std::uint32_t first, std::uint32_t count, std::span<const NewTile> tiles);

// The pixels of the tiles `first_tile` to `last_tile` of `file` (as rewrite_art_file's, taken over
// and remapped where it is), each pixel value v made map[v]; 255, the transparent colour, stays
// 255 whatever map[255] says. The tables and everything else are kept. `changed` counts the
// pixels that differ afterwards.
struct RemappedFile {
    std::vector<std::uint8_t> bytes;
    std::uint64_t changed = 0;
    std::array<std::uint64_t, 256> counts{};  // how many pixels of the tiles remapped had each value before
};
RemappedFile remap_art_file(std::vector<std::uint8_t> file, const ArtFile& tables,
                            const std::array<std::uint8_t, 256>& map, std::uint32_t first_tile,
                            std::uint32_t last_tile);

// What placement is told of the game's tile files, in the order of their names.
struct PlacedFile {
    std::string name;  // as messages name it: "TILES001.ART", "TILES001.ART in DUKE3D.GRP"
    std::uint32_t first_tile;
    std::uint32_t last_tile;
};

// Where tile `tile` goes: into the file that holds it (of two, the later, as the engine loads
// them), or into a new file.
struct Placement {
    bool new_file = false;
    std::size_t file = 0;         // the existing file's position among the files
    unsigned file_number = 0;     // new_file: nnn of TILESnnn.ART
    std::uint32_t first = 0;      // new_file: the tiles it holds
    std::uint32_t count = 0;
};

// A tile that no file holds goes into TILESnnn.ART, nnn = tile div T, holding tiles nnn x T to
// nnn x T + T - 1, where T is the number of tiles each existing file holds (256 when there are
// none). Refused, in one line naming the files: a number from port_tile_limit up; files that
// hold different numbers of tiles; a new file whose name is taken by one of the files, which does
// not hold the tile. The failure is about the tile ("tile 40000") or the file that is in the way.
common::Result<Placement> place_tile(std::span<const PlacedFile> files, std::uint32_t tile);

}  // namespace art
