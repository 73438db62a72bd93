// The Build games' tile files, TILES000.ART, TILES001.ART, ..., in which the games keep their art:
//
//     4 bytes    the version, 1
//     4 bytes    a count of tiles, which the games do not keep right: never used here
//     4 bytes    the number of this file's first tile
//     4 bytes    the number of its last tile
//     n x 2      for the n = last - first + 1 tiles, each tile's width
//     n x 2      each tile's height
//     n x 4      each tile's animation word (kept as it is, not interpreted here)
//     then       each tile's pixels in tile order, width x height bytes of palette indexes,
//                column by column: the first column top to bottom, then the next
//
// Numbers are little-endian. A tile of width or height 0 is empty and has no pixels. Colour 255
// is transparent. A tile file is loose, or a member of the game's archive, so the readers take
// where in an open file it starts and how long it is; its bytes must be stored there as they are
// (members of GRP archives are). Only the header and the tables are read to learn what a file
// holds, and one tile's bytes to draw it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/failure.h"

namespace art {

inline constexpr std::size_t header_bytes = 16;
inline constexpr std::uint32_t known_version = 1;
inline constexpr std::size_t table_bytes_per_tile = 8;  // a width, a height and an animation word
inline constexpr std::uint8_t transparent_index = 255;

// What the tables say of one tile.
struct TileEntry {
    std::uint16_t width;
    std::uint16_t height;
    std::uint32_t animation;  // as the file gives it
    std::uint64_t offset;     // where its pixels start, from the start of the tile file

    std::uint64_t pixel_bytes() const { return std::uint64_t{width} * height; }
    bool empty() const { return width == 0 || height == 0; }
};

// The header and tables of one tile file, checked against its size.
struct ArtFile {
    std::uint32_t first_tile;
    std::uint32_t last_tile;
    std::uint32_t stated_count;    // the header's count of tiles, kept but never trusted
    std::vector<TileEntry> tiles;  // tile first_tile + i at i, last_tile - first_tile + 1 of them
    std::uint64_t size;            // the tile file's size

    bool holds(std::uint32_t tile) const { return tile >= first_tile && tile <= last_tile; }
    // The entry of a tile that the file holds.
    const TileEntry& entry(std::uint32_t tile) const { return tiles[tile - first_tile]; }
};

// One tile's pixels, turned from the file's columns into rows, as drawing wants them: the pixel
// at column x of row y (row 0 the top) is pixels[y * width + x]. An empty tile has no pixels.
struct Tile {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::uint8_t at(unsigned x, unsigned y) const { return pixels[std::size_t{y} * width + x]; }
};

// One tile's pixels as the file stores them, column by column: the pixel at column x of row y
// (row 0 the top) is columns[x * height + y]. What drawing reads when it has no need of rows,
// saving the turn into rows. An empty tile has no pixels.
struct TileColumns {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> columns;

    bool empty() const { return columns.empty(); }
    std::uint8_t at(unsigned x, unsigned y) const { return columns[std::size_t{x} * height + y]; }
};

// The tile numbers a file holds, and how many of its tiles are not empty.
struct TileRange {
    std::uint32_t first;
    std::uint32_t last;
    std::uint64_t not_empty;
};

TileRange tile_range(const ArtFile& file);

// Reads the header and tables from `bytes`, the tile file's first bytes (at least its header
// and tables; more is ignored), of a tile file `file_size` bytes long. Checks the version, that
// the first tile does not come after the last, that the tables end inside the file before
// anything is allocated for them, and that the tiles' pixels, added up, end inside it too.
// Takes any bytes at all, so it can be fed untrusted input. The failure's reason is in plain
// words ("is not a whole tile file: its tiles need 72064 bytes, the file has 50000 bytes (...)")
// and names no file: the caller names it.
common::Result<ArtFile> parse_art_tables(std::span<const std::uint8_t> bytes, std::uint64_t file_size);

// The same from a file open for binary reading, in which the tile file is the `size` bytes from
// `base` (for a loose file, 0 and the file's size): reads its header, then its tables, nothing
// of the pixels. The same checks and messages; a file that ends before base + size is refused,
// and read errors are reported as the system words them.
common::Result<ArtFile> read_art_tables(std::FILE* file, std::uint64_t base, std::uint64_t size);

// The same for one of several tile files in one open file (an archive's members, read one after
// the other): `whole` is the open file's size, found once by the caller, and `likely_tiles` the
// number of tiles the file most likely holds (the count of the file read before it; 0 when
// there is none), so that its header and tables come in one positioned read where it holds that
// many (two where not). The stream's position is not used or moved. The same checks and messages.
common::Result<ArtFile> read_art_tables_at(std::FILE* file, std::uint64_t base, std::uint64_t size, std::uint64_t whole,
                                           std::uint64_t likely_tiles);

// The pixels of tile `tile` from `bytes`, the whole tile file (at least up to the tile's end),
// whose tables are `art`. Refuses a number the file does not hold ("holds no tile 300 (it holds
// tiles 0 to 255)"); an empty tile gives a Tile of its width and height without pixels.
common::Result<Tile> parse_tile(std::span<const std::uint8_t> bytes, const ArtFile& art, std::uint32_t tile);

// The same from the open file in which the tile file starts at `base`: reads the tile's bytes
// and nothing else.
common::Result<Tile> read_tile(std::FILE* file, std::uint64_t base, const ArtFile& art, std::uint32_t tile);

// The same from the whole tile file's bytes, kept in the file's column order.
common::Result<TileColumns> parse_tile_columns(std::span<const std::uint8_t> bytes, const ArtFile& art, std::uint32_t tile);

// The same, the tile's bytes read in one positioned read and kept in the file's column order.
common::Result<TileColumns> read_tile_columns(std::FILE* file, std::uint64_t base, const ArtFile& art, std::uint32_t tile);

// A tile from its `width` x `height` bytes as the file stores them, column by column; fewer
// bytes than that give the tile without pixels.
Tile tile_from_columns(std::uint16_t width, std::uint16_t height, std::span<const std::uint8_t> columns);

// The name of tile file `index`: "TILES000.ART", "TILES001.ART", ...
std::string tile_file_name(unsigned index);

// Which of a game's tile files, given in the order of their names (TILES000.ART first), holds
// tile `tile`: the engine loads them in that order, each filling in the tiles of its range, so of
// two files that hold one number the later counts. Nothing when none holds it.
std::optional<std::size_t> file_holding(std::span<const ArtFile> files, std::uint32_t tile);

}  // namespace art
