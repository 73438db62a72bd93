/*
 * Turns a command line into what a tile command draws: the tile files, the pixels of one tile and
 * the colours for them. tile_finders comes first, as the later searches go through the TileFinders
 * it returns. One walk over the tile files, visit_tile_files, serves two routes to a tile:
 * find_tile_files keeps every file's tables for read_held_tile to search, while find_tile keeps
 * those of the holder alone. Both routes end in read_tile_of. The colours are worked out apart
 * from the pixels, by chaining palette, swap table and shade table. Failures are passed up as
 * values, not thrown.
 */
#include "cli/tile_source.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "cli/palette_file_reading.h"
#include "formats/palette_text.h"
#include "game/drawing_tables.h"
#include "game/named_palette.h"
#include "ops/art_files.h"
#include "os/files.h"
#include "tables/swap_tables.h"

namespace cli {

namespace {

// "0 to 255", or "256" for one number.
std::string numbers_text(std::uint64_t first, std::uint64_t last) {
    return first == last ? std::to_string(first) : std::to_string(first) + " to " + std::to_string(last);
}

// "0 to 511 and 1024 to 1279": the numbers the files hold, runs that meet made one.
using NumberRuns = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// Sorting first lets a single pass compare each run with just the last merged one. The runs are
// taken by value because they are sorted in place.
std::string held_numbers(NumberRuns runs) {
    std::sort(runs.begin(), runs.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
    for (const auto& run : runs) {
        // The + 1 joins runs that only touch: 0 to 255 and 256 to 511 become 0 to 511. std::max
        // matters when a run lies inside the one before: 100 to 200 after 0 to 511 must leave the
        // end at 511. In 64 bits the + 1 cannot wrap even after the largest 32-bit tile number.
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    std::string text;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        // Only the last run is joined with "and": three runs read "0 to 255, 512 to 767 and 1024".
        if (i > 0) text += i + 1 == merged.size() ? " and " : ", ";
        text += numbers_text(merged[i].first, merged[i].second);
    }
    return text;
}

std::string held_numbers(const std::vector<TileFile>& files) {
    NumberRuns runs;
    for (const TileFile& file : files) runs.emplace_back(file.tables.first_tile, file.tables.last_tile);
    return held_numbers(std::move(runs));
}

// Each tile file in turn, with its tables or why they could not be read, to `take`: TILES000.ART,
// TILES001.ART, ... up to the first number that is not there (with --from naming a tile file,
// that file alone). A failure to look for one ends it.
common::Status visit_tile_files(TileFinders& finders, const ops::ArtFileVisit& take) {
    // A single tile file gets a finder of its own, which leaves finders.game_files for the palette
    // and the tables.
    if (finders.tile_file) {
        game::GameFileFinder only = game::game_file_finder(*finders.game_files.game, *finders.tile_file);
        const common::Result<game::GameFile> file = game::find_game_file(only, art::tile_file_name(0));
        // The lookup asks for the name of tile file 0 whatever the file is called, while `take` is
        // given the file's own name. A missing file is a failure here, but tables that cannot be
        // read go to `take` as a result.
        if (!file) return file.failure();
        take(std::filesystem::path(*finders.tile_file).filename().string(), *file, ops::read_art_file_tables(*file));
        return std::nullopt;
    }
    return ops::visit_art_files(finders.game_files, take);
}

// Tile `number`'s pixels from the file that holds it: refused in one line where it is empty.
common::Result<art::TileColumns> read_tile_of(const TileFile& holder, std::uint32_t number) {
    const std::string where = game::describe(holder.file);
    // The number must be one that the holder's tables hold; read_held_tile and find_tile both see
    // to that before they call.
    const art::TileEntry& entry = holder.tables.entry(number);
    if (entry.empty())
        return common::failed(where, "tile " + std::to_string(number) + " is empty (" + std::to_string(entry.width) +
                                         " x " + std::to_string(entry.height) + " pixels): there is nothing to draw");
    if (holder.file.read_whole_only()) {
        // A ZIP's member is read only whole: its stored bytes are no tile file until inflated.
        std::vector<std::uint8_t> bytes;
        if (common::Status failure = ops::read_whole_art_file(holder.file, bytes)) return *failure;
        // The parser sees only bytes, so a failure is told here which file it is about.
        common::Result<art::TileColumns> tile = art::parse_tile_columns(bytes, holder.tables, number);
        if (!tile) return tile.failure().about(where);
        return tile;
    }
    os::FileHandle handle(os::open_unbuffered(holder.file.path.c_str(), "rb"));
    // The system's reason is taken straight after the failed open, before another call can replace
    // it.
    if (!handle.is_open()) return common::failed(where, common::last_system_reason());
    // The start is passed along because the tile file may lie inside a larger file, such as an
    // archive, and not at its beginning.
    common::Result<art::TileColumns> tile = art::read_tile_columns(handle.file, holder.file.start, holder.tables, number);
    if (!tile) return tile.failure().about(where);
    return tile;
}

// The levels travel with the colours because drawn_colours has to know at the end whether to widen
// them to 8 bits.
struct ChosenPalette {
    game::GamePalette colours;
    game::Levels levels;
};

// A palette file comes before a palette name, and a name before the game palette; the first one
// given decides.
common::Result<ChosenPalette> read_chosen_palette(const Invocation& invocation, TileFinders& finders) {
    if (!invocation.input.empty()) {
        const common::Result<game::GamePalette> file = read_palette_file(invocation.input, invocation.input_format);
        if (!file) return file.failure();
        // Colours from a palette file are handed on as six-bit levels, so drawn_colours widens
        // them as it does a six-bit game palette.
        return ChosenPalette{*file, game::Levels::six_bit};
    }
    const game::GameInfo& game = *finders.game_files.game;
    const game::PaletteInfo* palette = nullptr;
    if (!invocation.palette.empty()) {
        const common::Result<const game::PaletteInfo*> named = game::game_palette_named(game, invocation.palette);
        if (!named) return named.failure();
        palette = *named;
    } else {
        palette = game::game_palette_of(game);
        // Only the default can be null: an unknown name has already come back as a failure.
        if (palette == nullptr) return common::failed(game.title, "has no game palette to draw its tiles in");
    }
    const common::Result<game::GameFile> file = game::find_game_file(finders.game_files, palette->game_file);
    if (!file) return file.failure();
    // The offset is worked out from the file that was actually found, and the palette is then read
    // from that same file.
    const common::Result<std::uint64_t> offset = game::palette_offset(*palette, *file, game::ShortLookup::refused);
    if (!offset) return offset.failure();
    const common::Result<game::GamePalette> colours = game::read_palette(game::PalettePlace{*file, *offset});
    if (!colours) return colours.failure();
    return ChosenPalette{*colours, palette->levels};
}

}  // namespace

common::Result<TileFinders> tile_finders(const Invocation& invocation) {
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return game.failure();
    const std::optional<std::string_view> from = optional_name(invocation.game_file);
    // `from` is only a view, so the finders take their own copy of the name.
    if (from && !game::taken_as_archive(*from)) return TileFinders{game::game_file_finder(**game), std::string(*from)};
    return TileFinders{game::game_file_finder(**game, from), std::nullopt};
}

common::Result<std::vector<LocatedTileFile>> locate_tile_files(TileFinders& finders) {
    std::vector<LocatedTileFile> files;
    const common::Status looked = visit_tile_files(
        finders, [&files](std::string name, const game::GameFile& file, common::Result<art::ArtFile> tables) {
            // Tables that could not be read are stored with their failure, not refused, so that
            // tile list can still give the file a line.
            files.push_back({std::move(name), file, std::move(tables)});
        });
    if (looked) return *looked;
    return files;
}

common::Result<std::vector<TileFile>> find_tile_files(TileFinders& finders) {
    common::Result<std::vector<LocatedTileFile>> located = locate_tile_files(finders);
    if (!located) return located.failure();
    std::vector<TileFile> files;
    for (LocatedTileFile& file : *located) {
        // The first broken file in walking order refuses the whole list, even if the tile wanted
        // is in another.
        if (!file.tables) return file.tables.failure();
        files.push_back({std::move(file.name), std::move(file.file), std::move(*file.tables)});
    }
    return files;
}

common::Result<HeldTile> read_held_tile(const std::vector<TileFile>& files, std::uint32_t number) {
    // The engine loads the files in order, each over the numbers of those before: the later counts.
    const TileFile* holder = nullptr;
    // Going backwards makes the first match the right one: if TILES000.ART and TILES002.ART both
    // hold tile 300, the search stops at TILES002.ART.
    for (auto file = files.rbegin(); file != files.rend() && holder == nullptr; ++file)
        if (file->tables.holds(number)) holder = &*file;
    if (holder == nullptr)
        return common::failed("tile " + std::to_string(number),
                              "is in no tile file (they hold tiles " + held_numbers(files) + ")");
    const common::Result<art::TileColumns> tile = read_tile_of(*holder, number);
    if (!tile) return tile.failure();
    // `holder` points into `files`, so the result is valid only while that vector lives and is not
    // changed.
    return HeldTile{holder, art::tile_from_columns(tile->width, tile->height, tile->columns)};
}

common::Result<FoundTile> find_tile(TileFinders& finders, std::uint32_t number) {
    std::optional<TileFile> holder;
    std::optional<common::Failure> first_broken;
    NumberRuns runs;
    const common::Status looked = visit_tile_files(
        finders, [&](std::string name, const game::GameFile& file, common::Result<art::ArtFile> tables) {
            if (!tables) {
                // The visitor returns nothing and cannot end the walk, so the first broken file is
                // remembered and reported afterwards.
                if (!first_broken) first_broken = tables.failure();
                return;
            }
            // The range is noted before the tables may be moved away below; the message for a
            // missing tile needs the runs of all the files.
            runs.emplace_back(tables->first_tile, tables->last_tile);
            // The later of two that hold the number counts; the tables of the others go at once.
            if (tables->holds(number)) holder = TileFile{std::move(name), file, std::move(*tables)};
        });
    if (looked) return *looked;
    // This comes before the check for a holder: a broken file refuses the tile even when another
    // file holds it, just as find_tile_files would.
    if (first_broken) return *first_broken;
    if (!holder)
        return common::failed("tile " + std::to_string(number),
                              "is in no tile file (they hold tiles " + held_numbers(std::move(runs)) + ")");
    // Pixels are read only now, once the walk has settled which holder is the last.
    common::Result<art::TileColumns> tile = read_tile_of(*holder, number);
    if (!tile) return tile.failure();
    return FoundTile{std::move(*holder), std::move(*tile)};
}

common::Result<pictures::DrawnColours> drawn_colours(const Invocation& invocation, TileFinders& finders,
                                           std::optional<int> swap, std::optional<int> shade) {
    const common::Result<ChosenPalette> palette = read_chosen_palette(invocation, finders);
    if (!palette) return palette.failure();
    // Identity tables take the place of a swap or shade that is not given, so one formula serves
    // every case. With a swap of 10 to 50 and a shade of 50 to 60, index 10 is drawn in palette
    // colour 60.
    game::SwapTable swap_table = tables::identity_swap_table();
    game::SwapTable shade_table = tables::identity_swap_table();
    if (swap) {
        const common::Result<game::SwapTable> table = game::read_swap_table(finders.game_files, *swap);
        if (!table) return table.failure();
        swap_table = *table;
    }
    if (shade) {
        const common::Result<game::SwapTable> table = game::read_shade_table(finders.game_files, *shade);
        if (!table) return table.failure();
        shade_table = *table;
    }
    const game::GamePalette drawn = tables::colours_through_swap(palette->colours, swap_table, shade_table);
    pictures::DrawnColours colours{};
    // The loop runs over single level bytes, not whole colours. Six-bit levels, 0 to 63, are
    // widened to 8 bits; 8-bit ones are copied as they are.
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = palette->levels == game::Levels::six_bit
                         ? static_cast<std::uint8_t>(formats::game_to_text(drawn.bytes[i]))
                         : drawn.bytes[i];
    return colours;
}

std::string describe_tile_file(const LocatedTileFile& file) {
    // A broken file has no range to show, so its line carries the file and reason of the failure
    // instead.
    if (!file.tables) return file.tables.failure().file + ": " + file.tables.failure().reason;
    const art::TileRange range = art::tile_range(*file.tables);
    return game::describe(file.file) + (range.first == range.last ? ": tile " : ": tiles ") +
           numbers_text(range.first, range.last) + ", " + std::to_string(range.not_empty) + " not empty";
}

}  // namespace cli
