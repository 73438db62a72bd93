/*
 * Turns PNG images into tiles and plans the writes of the ART files that take them. The readers
 * pair each image with a tile number, destinations finds the file for each, and plan_tile_import
 * converts the pixels to palette indexes, gathers the tiles by file and plans one whole write per
 * file. tile_import_targets goes through destinations too, so it names files by the same rules
 * before the plan is made. A placement in an existing file is a position in the list of files
 * found, and holds only for the list it was made from.
 */
#include "ops/tile_import.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "art/art_write.h"
#include "formats/palette_text.h"
#include "game/game_places.h"
#include "game/named_palette.h"
#include "ops/art_files.h"
#include "os/files.h"
#include "tables/art_match.h"

namespace ops {

namespace {

// Pictures are far larger than palettes; a tile of the largest size is a gigabyte of indexes,
// and a PNG image of it rarely more than a fraction of that.
constexpr std::uint64_t image_file_limit = std::uint64_t{1} << 30;

// TILE0042.PNG, TILE10000.PNG: the names tile extract gives its images.
std::string image_name(std::uint32_t tile) {
    // %04u pads to four digits but does not cut longer numbers. A 32-bit number has at most ten
    // digits, so the name is at most 18 characters and fits.
    char name[32];
    std::snprintf(name, sizeof name, "TILE%04u.PNG", static_cast<unsigned>(tile));
    return name;
}

std::string upper(std::string text) {
    // toupper is undefined for negative values, which a plain char above 127 may be; the inner
    // cast prevents that.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The game palette as a plain tile extract writes it into its images.
std::array<std::uint8_t, 768> drawn_colours(const GameColours& colours) {
    std::array<std::uint8_t, 768> drawn{};
    for (std::size_t i = 0; i < drawn.size(); ++i)
        drawn[i] = static_cast<std::uint8_t>(formats::level_to_text(colours.colours.bytes[i], colours.levels));
    return drawn;
}

// All 768 bytes must agree, in order. One changed colour or a shorter palette makes the image a
// foreign one, whose pixels are matched by colour.
bool has_game_palette(const formats::PngImage& image, const std::array<std::uint8_t, 768>& drawn) {
    return image.indexed && image.palette.size() == drawn.size() && std::equal(drawn.begin(), drawn.end(), image.palette.begin());
}

// An indexed image's pixels as RGBA, for the match.
std::vector<std::uint8_t> rgba_of_indexed(const formats::PngImage& image) {
    std::vector<std::uint8_t> rgba(image.indexes.size() * 4);
    for (std::size_t i = 0; i < image.indexes.size(); ++i) {
        // Each index needs its entry in both the palette and the alpha list. If pixel 2 has index
        // 5, palette bytes 15 to 17 go to bytes 8 to 10 and alpha entry 5 to byte 11.
        const std::size_t colour = image.indexes[i];
        rgba[4 * i] = image.palette[3 * colour];
        rgba[4 * i + 1] = image.palette[3 * colour + 1];
        rgba[4 * i + 2] = image.palette[3 * colour + 2];
        rgba[4 * i + 3] = image.alpha[colour];
    }
    return rgba;
}

}  // namespace

common::Result<formats::PngImage> read_import_image(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = os::read_whole_file(path.c_str(), bytes, image_file_limit, "PNG image")) return *failure;
    common::Result<formats::PngImage> image = formats::read_png_image(bytes);
    // The PNG reader is given bytes alone, so the path is put to its failure here.
    if (!image) return image.failure().about(path);
    return image;
}

common::Result<std::vector<ImportedImage>> read_import_directory(const std::string& directory, std::uint32_t first,
                                                                 std::uint32_t last) {
    std::error_code error;
    std::map<std::string, std::string> by_upper_name;  // TILE0042.PNG -> the name as it is there
    // Opening and stepping both report through `error`, which is tested first, and the test after
    // the loop tells a failure from the plain end. Of names that differ only in case, emplace
    // keeps the first one met, so the directory's order decides.
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error))
        by_upper_name.emplace(upper(entry->path().filename().string()), entry->path().filename().string());
    if (error) return common::failed(directory, error.message());
    std::vector<ImportedImage> images;
    // The counter is wider than a tile number: with `last` at 4294967295 a 32-bit one would wrap
    // to 0 and the loop would not end.
    for (std::uint64_t tile = first; tile <= last; ++tile) {
        const auto found = by_upper_name.find(image_name(static_cast<std::uint32_t>(tile)));
        if (found == by_upper_name.end()) continue;
        const std::string path = (std::filesystem::path(directory) / found->second).string();
        common::Result<formats::PngImage> image = read_import_image(path);
        // One image that cannot be read ends the whole import; tile numbers without an image are
        // merely passed over.
        if (!image) return image.failure();
        images.push_back({static_cast<std::uint32_t>(tile), path, std::move(*image)});
    }
    if (images.empty())
        return common::failed(directory, "holds no image of tiles " + std::to_string(first) + " to " +
                                             std::to_string(last) + " (" + image_name(first) + " to " +
                                             image_name(last) + ", as tile extract names them)");
    return images;
}

namespace {

// Entry i must stay file i of `files`, because a placement's position is later used to index that
// list. Nothing may be left out or reordered here.
std::vector<art::PlacedFile> placed_files(const std::vector<ArtFileFound>& files) {
    std::vector<art::PlacedFile> placed;
    for (const ArtFileFound& file : files)
        placed.push_back({game::describe(file.file), file.tables.first_tile, file.tables.last_tile});
    return placed;
}

// Where each image goes: the existing file's position, or the new file's number.
struct Destination {
    art::Placement placement;
    std::size_t image;
};

// Gives one destination per image, in the order of the images, or the first failure.
common::Result<std::vector<Destination>> destinations(const TileImport& import, const std::vector<ArtFileFound>& files) {
    const std::vector<art::PlacedFile> placed = placed_files(files);
    std::vector<Destination> found;
    for (std::size_t i = 0; i < import.images.size(); ++i) {
        const ImportedImage& image = import.images[i];
        common::Result<art::Placement> placement = art::place_tile(placed, image.tile);
        if (!placement) return placement.failure();
        if (placement->new_file) {
            // A file of the new file's name beyond a gap in the numbers is not one of the game's
            // files as they are read here: it is not replaced.
            const std::string name = game::new_file_path(art::tile_file_name(placement->file_number));
            const common::Result<bool> there = os::exists(name.c_str());
            // A check that fails is not taken for an absent file.
            if (!there) return there.failure();
            if (*there)
                return common::failed(name, "is there, but not one of the tile files read (TILES000.ART up to the "
                                            "first number missing), and tile " +
                                                std::to_string(image.tile) + " would go into it");
        }
        found.push_back({*placement, i});
    }
    return found;
}

}  // namespace

common::Result<std::vector<std::string>> tile_import_targets(const TileImport& import) {
    const common::Result<std::vector<ArtFileFound>> files = find_art_files(*import.game, std::nullopt);
    if (!files) return files.failure();
    common::Result<std::vector<Destination>> found = destinations(import, *files);
    if (!found) return found.failure();
    std::vector<std::string> targets;
    for (const Destination& destination : *found)
        targets.push_back(destination.placement.new_file ? game::new_file_path(art::tile_file_name(destination.placement.file_number))
                                                         : art_file_written((*files)[destination.placement.file]));
    // unique drops only equal neighbours, so the sort must come first. Three tiles for one file
    // then name it once.
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    return targets;
}

common::Result<TileImportPlan> plan_tile_import(const TileImport& import) {
    const common::Result<std::vector<ArtFileFound>> files = find_art_files(*import.game, std::nullopt);
    if (!files) return files.failure();
    common::Result<std::vector<Destination>> found = destinations(import, *files);
    if (!found) return found.failure();
    const common::Result<GameColours> colours = read_game_colours(*import.game, std::nullopt);
    if (!colours) return colours.failure();

    TileImportPlan plan;
    plan.drawn = drawn_colours(*colours);
    std::optional<tables::ColourMatch> match;
    // The tiles, grouped by the file they go into: existing files by position, new ones by number.
    std::map<std::size_t, std::vector<art::NewTile>> into_file;
    // The placement is kept beside the tiles because new_art_file needs the file's first tile and
    // tile count, which the key does not give.
    std::map<unsigned, std::pair<art::Placement, std::vector<art::NewTile>>> into_new;
    for (const Destination& destination : *found) {
        const ImportedImage& image = import.images[destination.image];
        ImportedTile tile{image.tile, {}, {}, destination.placement.new_file, false};
        // The tile's sides are 16 bits wide, so an image may be at most 65535 pixels either way.
        tile.pixels.width = static_cast<std::uint16_t>(image.image.width);
        tile.pixels.height = static_cast<std::uint16_t>(image.image.height);
        if (has_game_palette(image.image, plan.drawn)) {
            // Indexes go in untouched, so two entries of the same colour stay distinct, which a
            // match by colour could not keep.
            tile.pixels.pixels = image.image.indexes;
            tile.kept_indexes = true;
        } else {
            // Prepared at the first image that needs it and used again for the rest, so an import
            // whose images all keep their indexes does without it. With import.fullbright, the
            // game's own fullbright colours are not handed over as those to leave out.
            if (!match) {
                const tables::Fullbright left_out = import.fullbright ? tables::Fullbright{} : colours->fullbright;
                match = tables::prepare_colour_match(colours->colours, colours->levels, left_out);
            }
            // `rgba` has to live until match_picture has read the span over it. For an image that
            // is not indexed it stays empty and the span covers the image's own pixels.
            const std::vector<std::uint8_t> rgba = image.image.indexed ? rgba_of_indexed(image.image) : std::vector<std::uint8_t>{};
            tile.pixels.pixels = tables::match_picture(image.image.indexed ? std::span<const std::uint8_t>(rgba)
                                                                           : std::span<const std::uint8_t>(image.image.rgba),
                                                       image.image.width, image.image.height, *match, import.dither);
        }
        if (destination.placement.new_file) {
            tile.into = game::new_file_path(art::tile_file_name(destination.placement.file_number));
            // The first tile for a number creates the entry. The placement is set again with each
            // further tile, which saves a test for the first.
            auto& entry = into_new[destination.placement.file_number];
            entry.first = destination.placement;
            entry.second.push_back({tile.tile, tile.pixels});
        } else {
            tile.into = game::describe((*files)[destination.placement.file].file);
            into_file[destination.placement.file].push_back({tile.tile, tile.pixels});
        }
        // Moved only now, after the file's group has taken its own copy of the pixels.
        plan.tiles.push_back(std::move(tile));
    }
    // Each file is read and rewritten once with all its new tiles. Separate rewrites would each
    // start from the old bytes, and the last would undo the others.
    for (const auto& [position, tiles] : into_file) {
        const ArtFileFound& file = (*files)[position];
        std::vector<std::uint8_t> bytes;
        if (common::Status failure = read_art_file(file, bytes)) return *failure;
        common::Result<std::string> target = game::update_target(file.file, file.name.c_str());
        if (!target) return target.failure();
        if (game::changed_in_place(file.file))
            if (common::Status failure = game::check_writable(*target)) return *failure;
        std::vector<std::uint8_t> rewritten = art::rewrite_art_file(bytes, file.tables, tiles);
        // Only a file changed in place is skipped. One found elsewhere still gets its loose file,
        // even when the bytes are equal.
        if (game::changed_in_place(file.file) && rewritten == bytes) continue;  // the very same bytes: nothing to write
        plan.change.writes.push_back(
            game::whole_file_write(*target, std::move(rewritten), !game::changed_in_place(file.file)));
    }
    // No check for writing is needed here: destinations has already refused a new file whose name
    // is taken.
    for (const auto& [number, entry] : into_new)
        plan.change.writes.push_back(game::whole_file_write(
            game::new_file_path(art::tile_file_name(number)), art::new_art_file(entry.first.first, entry.first.count, entry.second), true));
    return plan;
}

}  // namespace ops
