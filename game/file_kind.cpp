/*
 * Works out what a file is in two independent ways and compares them. The content route looks at
 * the first bytes and the size, trying signatures, then exact sizes, then looser fits, so the
 * order of its tests decides the answer where several would match. The name route searches the
 * games' table for a data file of that name. check_kind brings the two together and refuses a file
 * only when its content clearly belongs to another kind than its name calls for.
 */
#include "game/file_kind.h"

#include <string>

#include "archive/grp.h"
#include "archive/rff.h"
#include "common/little_endian.h"
#include "common/message_text.h"
#include "game/game_file.h"
#include "game/lookup_layout.h"
#include "game/plu_files.h"

namespace game {

namespace {

using common::same_ignoring_case;

// A tile file's header: version 1, then its first and last tile numbers, whose tables of 8
// bytes a tile fit in the file.
constexpr std::size_t art_header_bytes = 16;
constexpr std::uint32_t art_version = 1;
constexpr std::uint64_t art_table_bytes_per_tile = 8;

bool is_tile_file(std::span<const std::uint8_t> start, std::uint64_t size) {
    // The length test has to come first, as the fields at 8 and 12 are read without further
    // checks. It also keeps the subtraction at the end from wrapping, since the file is at least
    // as long as its start.
    if (start.size() < art_header_bytes || common::little_endian_32(start.data()) != art_version) return false;
    const std::uint32_t first = common::little_endian_32(start.data() + 8);
    const std::uint32_t last = common::little_endian_32(start.data() + 12);
    if (last < first) return false;
    // Widened to 64 bits because tiles 0 to 4,294,967,295 would make a count of 0 in 32. Tiles 0
    // to 255 need 256 * 8 = 2048 bytes after the header, so a file of at least 2064.
    return (std::uint64_t{last} - first + 1) * art_table_bytes_per_tile <= size - art_header_bytes;
}

// The shade count a PALETTE.DAT states, where it is one the layout allows.
std::optional<int> stated_shades(std::span<const std::uint8_t> start) {
    // A shorter start does not reach the end of the count, so nothing is stated.
    if (start.size() < kind_bytes) return std::nullopt;
    const int shades = common::little_endian_16(start.data() + palette_bytes);
    if (shades < 1 || shades > max_shade_count) return std::nullopt;
    return shades;
}

}  // namespace

FileKind file_kind_of(std::span<const std::uint8_t> start, std::uint64_t size) {
    // Signatures are tried before sizes, as an archive may happen to have the size of another
    // kind.
    if (archive::has_grp_signature(start)) return FileKind::grp_archive;
    if (archive::has_rff_signature(start)) return FileKind::rff_archive;
    if (archive::has_zip_signature(start)) return FileKind::zip_archive;
    // The sizes that a kind's layout states exactly, before a tile file's header, which a palette
    // may begin with by chance.
    if (size == palette_bytes) return FileKind::palette;
    // Kept for two tests: the exact size here, and the looser one for a longer file further down.
    const std::optional<int> shades = stated_shades(start);
    if (shades && size == palette_dat_size(*shades)) return FileKind::palette_dat;
    // The size of the LOOKUP.DAT that the first byte lays out; 0 for an empty file, which has none.
    const std::uint64_t lookup_size = start.empty() ? 0 : lookup_layout(start[0]).size_needed;
    // Without the test for 0, an empty file would match its own size and pass for a LOOKUP.DAT.
    if (lookup_size != 0 && size == lookup_size) return FileKind::lookup_dat;
    // Has to precede the tests for a larger size, which many a big file would meet by chance.
    if (is_tile_file(start, size)) return FileKind::tile_file;
    if (shades && size > palette_dat_size(*shades)) return FileKind::palette_dat;
    // A PLU's 16,384 bytes and a translucency table's 65,536 are both less than a PALETTE.DAT
    // needs, so the test above cannot have claimed either.
    if (size == plu_bytes) return FileKind::plu;
    if (size == translucency_table_bytes) return FileKind::translucency;
    // The loosest test, so it comes last: the first byte of a PLU or a translucency table is an
    // ordinary entry, which could be taken for a small count of swap tables.
    if (lookup_size != 0 && size > lookup_size) return FileKind::lookup_dat;
    return FileKind::unknown;
}

std::optional<FileKind> kind_of_game_file_name(const GameInfo& game, std::string_view path) {
    // Either slash ends a directory, on any system. With no slash, the whole path is the name.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto is = [leaf](std::string_view file) { return same_ignoring_case(leaf, file); };
    if (is(game.archive)) return game.archive_kind == ArchiveKind::rff ? FileKind::rff_archive : FileKind::grp_archive;
    if (names_tile_file(leaf)) return FileKind::tile_file;
    // A palette may be stored inside LOOKUP.DAT or PALETTE.DAT, so a match here is not yet a plain
    // palette file; the name decides which of the three it is.
    for (const PaletteInfo& palette : game.palettes)
        if (is(palette.game_file))
            return is(lookup_file_name)        ? FileKind::lookup_dat
                   : is(palette_dat_file_name) ? FileKind::palette_dat
                                               : FileKind::palette;
    // Covers the table files of a game that lists no palette in them, which the loop above does
    // not find.
    if (game.tables == TableSource::palette_dat && is(palette_dat_file_name)) return FileKind::palette_dat;
    if (game.swaps == SwapSource::lookup_dat && is(lookup_file_name)) return FileKind::lookup_dat;
    if (game.tables == TableSource::plu_files || game.swaps == SwapSource::plu_files) {
        if (is(translucency_tlu_name)) return FileKind::translucency;
        for (const char* plu : blood_plu_files)
            if (is(plu)) return FileKind::plu;
    }
    return std::nullopt;
}

std::optional<FileKind> kind_of_name(std::string_view path) {
    // The games are asked in the table's order and the first that knows the name settles its kind.
    for (const GameInfo& game : games())
        if (const std::optional<FileKind> kind = kind_of_game_file_name(game, path)) return kind;
    return std::nullopt;
}

const char* describe_kind(FileKind kind) {
    switch (kind) {
    case FileKind::lookup_dat: return "a LOOKUP.DAT";
    case FileKind::palette_dat: return "a game palette file with shade tables";
    case FileKind::palette: return "a palette file of 768 bytes";
    case FileKind::plu: return "a PLU file of 64 shade tables";
    case FileKind::translucency: return "a translucency table of 65,536 bytes";
    case FileKind::tile_file: return "a tile file";
    case FileKind::grp_archive: return "a GRP archive";
    case FileKind::rff_archive: return "an RFF archive";
    case FileKind::zip_archive: return "a ZIP archive";
    // Leaves the switch for the shared answer below, which also gives a value outside the list a
    // text.
    case FileKind::unknown: break;
    }
    return "a file of no kind the games use";
}

bool serves_as(FileKind kind, FileKind wanted) {
    // The palette exception works one way only: a bare palette is accepted for a PALETTE.DAT, but
    // a PALETTE.DAT is refused where a plain palette is wanted.
    return kind == wanted || kind == FileKind::unknown ||
           (wanted == FileKind::palette_dat && kind == FileKind::palette);
}

common::Result<FileKind> kind_of_file(const GameFile& file) {
    std::uint8_t start[kind_bytes];
    // Cut to the file's size because read_game_bytes refuses to read more than a file holds; a
    // file shorter than kind_bytes would otherwise fail instead of being classified.
    const std::size_t length = file.size < kind_bytes ? static_cast<std::size_t>(file.size) : kind_bytes;
    if (common::Status failure = read_game_bytes(file, 0, std::span(start, length))) return *failure;
    return file_kind_of(std::span<const std::uint8_t>(start, length), file.size);
}

common::Status check_kind(const std::string& path, FileKind kind, std::string_view name) {
    const std::optional<FileKind> wanted = kind_of_name(name);
    // An empty status means accepted. A name that belongs to no game sets no requirement, so any
    // content passes under it.
    if (!wanted || serves_as(kind, *wanted)) return std::nullopt;
    return common::failed(path, std::string("is ") + describe_kind(kind) + ", not " + describe_kind(*wanted));
}

}  // namespace game
