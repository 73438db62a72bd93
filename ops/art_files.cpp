/*
 * Finds a game's tile files, reads their tables or whole bytes, and works out the game palette
 * with its fullbright colours. The walk in visit_art_files looks for numbered names in turn and
 * hands each file's tables, or the failure to read them, to a callback; find_art_files collects
 * them into a list. One OpenFile is shared through a walk, so that files lying in the same archive
 * are read through one handle. The colours come from one file or two, depending on where the game
 * keeps its shade tables.
 */
#include "ops/art_files.h"

#include <memory>

#include "os/file_position.h"
#include "os/files.h"

#include "game/drawing_tables.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"
#include "game/plu_files.h"
#include "tables/art_match.h"

namespace ops {

namespace {

// Tile files are as large as their tiles; the largest a file of the ports' tiles may be is far
// beyond any real one, which is about a megabyte.
constexpr std::uint64_t art_file_limit = std::uint64_t{1} << 30;

// The file the tables are being read from, kept open while the next tile file is in it too (the
// tile files of an archive all are), with its size, found once, and the number of tiles of the
// last file read from it, which the next most likely holds too.
struct OpenFile {
    // The path that handle, size and last_tiles belong to; cleared when the size cannot be found,
    // so that the state is not taken for a usable one.
    std::string path;
    std::unique_ptr<os::FileHandle> handle;
    std::uint64_t size = 0;
    std::uint64_t last_tiles = 0;
};

common::Result<art::ArtFile> read_tables(const game::GameFile& file, OpenFile& open) {
    if (file.read_whole_only()) {
        // A ZIP's member is read only whole: its stored bytes are no tile file until inflated.
        std::vector<std::uint8_t> bytes;
        // The limit is passed explicitly because a tile file may exceed what other game files are
        // allowed.
        if (common::Status failure = game::read_whole_game_file(file, bytes, art_file_limit)) return *failure;
        common::Result<art::ArtFile> tables = art::parse_art_tables(bytes, bytes.size());
        if (!tables) return tables.failure().about(game::describe(file));
        return tables;
    }
    // Reopens only on a change of path. Members of one archive share its path and differ in start
    // and size, so a walk through them opens the archive once.
    if (!open.handle || open.path != file.path) {
        // Unbuffered: the header and the tables are read as they are asked for, nothing around them.
        open.path = file.path;
        open.handle = std::make_unique<os::FileHandle>(os::open_unbuffered(file.path.c_str(), "rb"));
        // The tile count is a hint from the previous container and says nothing about the new one.
        open.last_tiles = 0;
        if (open.handle->is_open() && !os::file_size(open.handle->file, open.size)) {
            // The failure is built before the handle is replaced, because closing the file could
            // change the system's last error.
            const common::Failure failure = common::failed(game::describe(file), common::last_system_reason());
            open.handle = std::make_unique<os::FileHandle>(nullptr);
            // Without this, the next file of the same path would match it and find the closed
            // handle instead of trying again.
            open.path.clear();
            return failure;
        }
    }
    if (!open.handle->is_open()) return common::failed(game::describe(file), common::last_system_reason());
    // The tables are sought at the file's own start and size within the container, whose full size
    // is passed too. For a loose file and an archive member alike the position comes from the
    // GameFile, so nothing here depends on which it is.
    const common::Result<art::ArtFile> tables =
        art::read_art_tables_at(open.handle->file, file.start, file.size, open.size, open.last_tiles);
    if (!tables) return tables.failure().about(game::describe(file));
    // Updated only after a successful read, so a broken file leaves the earlier count as the hint.
    open.last_tiles = tables->tiles.size();
    return tables;
}

}  // namespace

common::Result<art::ArtFile> read_art_file_tables(const game::GameFile& file) {
    // A fresh OpenFile for each call: the handle is closed on return, and nothing is reused
    // between calls.
    OpenFile open;
    return read_tables(file, open);
}

common::Status visit_art_files(game::GameFileFinder& finder, const ArtFileVisit& visit) {
    OpenFile open;
    for (unsigned index = 0;; ++index) {
        std::string name = art::tile_file_name(index);
        const common::Result<game::GameFile> file = game::find_game_file(finder, name, game::where_to_look(*finder.game));
        if (!file) {
            // The first missing number ends the walk: with TILES000.ART and TILES001.ART there and
            // TILES002.ART absent, index 2 returns success. At index 0 absence is returned as a
            // failure, which callers can tell by its absent flag. A failure other than absence
            // ends the walk at any index.
            if (file.failure().absent && index > 0) return std::nullopt;
            return file.failure();
        }
        // Unreadable tables do not stop the walk; the visitor gets the failure and decides what it
        // means.
        visit(std::move(name), *file, read_tables(*file, open));
    }
}

common::Result<std::vector<ArtFileFound>> find_art_files(const game::GameInfo& game,
                                                         std::optional<std::string_view> from, ArtReading reading) {
    game::GameFileFinder finder = game::game_file_finder(game, from);
    std::vector<ArtFileFound> files;
    std::optional<common::Failure> broken;
    const common::Status looked =
        visit_art_files(finder, [&](std::string name, const game::GameFile& file, common::Result<art::ArtFile> tables) {
            // The visitor has no way to end the walk, so after the first broken file the later
            // ones are passed over and the first failure is the one kept.
            if (broken) return;
            if (!tables) {
                broken = tables.failure();
                return;
            }
            files.push_back({std::move(name), file, std::move(*tables), {}});
        });
    if (looked && looked->absent) return files;  // no tile files at all
    // A failure to look for a file is returned ahead of a broken table met earlier in the walk.
    if (looked) return *looked;
    if (broken) return *broken;
    // Whole files are read only once all the tables have been accepted, so a broken one is refused
    // before the large reads begin.
    if (reading == ArtReading::whole)
        for (ArtFileFound& found : files)
            if (common::Status failure = game::read_whole_game_file(found.file, found.bytes, art_file_limit)) return *failure;
    return files;
}

common::Status read_art_file(const ArtFileFound& file, std::vector<std::uint8_t>& bytes) {
    // Empty bytes mean the file was found with its tables only, or that its bytes were moved out
    // since; it is then read from its place again.
    if (!file.bytes.empty()) {
        bytes = file.bytes;
        return std::nullopt;
    }
    return read_whole_art_file(file.file, bytes);
}

common::Status read_whole_art_file(const game::GameFile& file, std::vector<std::uint8_t>& bytes) {
    return game::read_whole_game_file(file, bytes, art_file_limit);
}

std::string art_file_written(const ArtFileFound& file) { return game::file_written(file.file, file.name.c_str()); }

tables::Fullbright fullbright_of_palette_dat(const game::PaletteDatLayout& layout, game::Levels levels) {
    if (!layout.has_tables) return {};
    return tables::fullbright_of_tables(layout.colours, levels, layout.shade_tables, layout.shades);
}

common::Result<tables::Fullbright> fullbright_of_normal_plu(const game::GameInfo& game, const game::GamePalette& colours,
                                                           std::optional<std::string_view> from) {
    const common::Result<game::GameFile> file = game::locate_game_file(game, game::normal_plu_name, from);
    if (!file) {
        // A missing NORMAL.PLU is no error and gives no fullbright colours, while one that is
        // there but cannot be read is refused.
        if (file.failure().absent) return tables::Fullbright{};
        return file.failure();
    }
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = game::read_whole_game_file(*file, bytes)) return *failure;
    // The size must be checked before the tables are used, since the call below takes it as given
    // that there are 64 tables of 256 bytes.
    if (common::Status failure = game::check_plu(bytes)) return failure->about(game::describe(*file));
    return tables::fullbright_of_tables(colours, game::Levels::eight_bit, bytes, game::plu_shades);
}

common::Result<GameColours> read_game_colours(const game::GameInfo& game, std::optional<std::string_view> from) {
    const game::PaletteInfo* palette = game::game_palette_of(game);
    if (palette == nullptr) return common::failed(game.title, "has no game palette to match the art's colours to");
    const common::Result<game::GameFile> file = game::locate_game_file(game, palette->game_file, from);
    if (!file) return file.failure();
    GameColours found;
    found.levels = palette->levels;
    // PALETTE.DAT holds both the colours and the shade tables, so one read serves for both.
    // Otherwise the palette is a file of its own and the shade tables are looked for separately,
    // under the same `from`.
    if (game.tables == game::TableSource::palette_dat) {
        std::vector<std::uint8_t> bytes;
        if (common::Status failure = game::read_whole_game_file(*file, bytes)) return *failure;
        const common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(bytes);
        if (!layout) return layout.failure().about(game::describe(*file));
        found.colours = layout->colours;
        found.fullbright = fullbright_of_palette_dat(*layout, found.levels);
        return found;
    }
    const common::Result<game::GamePalette> colours = game::read_palette(game::PalettePlace{*file, 0});
    if (!colours) return colours.failure();
    found.colours = *colours;
    common::Result<tables::Fullbright> fullbright = fullbright_of_normal_plu(game, found.colours, from);
    if (!fullbright) return fullbright.failure();
    found.fullbright = *fullbright;
    return found;
}

}  // namespace ops
