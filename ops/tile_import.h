// Pictures made tiles of the game's art: each PNG image the pixels of a tile, its size the
// image's, as one change of the tile files (game/change.h). The tile file that holds the number
// is rewritten whole, as a loose file (a loose copy of an archive's member: the archive is never
// written), every other tile as it was; a number that no file holds goes into a new file
// (art::place_tile). The tile's animation word is kept; a new tile's is 0.
//
// An indexed image whose palette is the game palette as a plain `tile extract` writes it keeps
// its indexes, so that a tile extracted and imported unchanged leaves the file as it was; any other
// image is matched to the game palette (tables/art_match.h), the fullbright colours no target
// unless asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/art.h"
#include "formats/png_image.h"
#include "game/change.h"
#include "game/games.h"

namespace ops {

struct ImportedImage {
    std::uint32_t tile;
    std::string path;  // for messages
    formats::PngImage image;
};

struct TileImport {
    const game::GameInfo* game = nullptr;
    std::vector<ImportedImage> images;  // each tile once, in the order of their numbers
    bool dither = false;
    bool fullbright = false;  // the fullbright colours are targets too
};

// The image of a file: read and decoded, or refused naming the file.
common::Result<formats::PngImage> read_import_image(const std::string& path);

// tile import A-B DIR: the images of DIR/TILEnnnn.PNG (four digits, five from 10000, the name in
// any case) for each number of the range that has one. Refused when none has.
common::Result<std::vector<ImportedImage>> read_import_directory(const std::string& directory, std::uint32_t first,
                                                                 std::uint32_t last);

// The files the import writes, as far as they are known before the lock.
common::Result<std::vector<std::string>> tile_import_targets(const TileImport& import);

struct ImportedTile {
    std::uint32_t tile;
    art::Tile pixels;
    std::string into;       // the file it goes into, as messages name it
    bool new_file = false;  // into a file made for it
    bool kept_indexes = false;
};

struct TileImportPlan {
    game::Change change;
    std::vector<ImportedTile> tiles;
    std::array<std::uint8_t, 768> drawn{};  // the game palette's colours in 8-bit levels, as tile show draws them
};

// Finds and reads the game's files, matches the images and plans the writes.
common::Result<TileImportPlan> plan_tile_import(const TileImport& import);

}  // namespace ops
