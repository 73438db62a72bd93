// What a file is, told from its content: each of the games' kinds of data file has a layout of
// its own (a signature, a header, a size that its first bytes state), so a file named by --from
// or --to is known for what it is before it is read or written as what the command expects,
// and a file named like one of the games' files is known to be one before it is replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/failure.h"
#include "game/game_palette.h"
#include "game/games.h"
#include "game/palette_dat.h"

namespace game {

struct GameFile;

enum class FileKind : std::uint8_t {
    lookup_dat,    // LOOKUP.DAT: its swap tables and five palettes, as its first byte lays them out
    palette_dat,   // PALETTE.DAT: a palette, the shade count it states, the shade and translucency tables
    palette,       // a palette of its own, 768 bytes (Blood's BLOOD.PAL and the others)
    plu,           // a Blood PLU: 64 shade tables of 256 bytes
    translucency,  // Blood's TRANS.TLU: a 65,536-byte translucency table
    tile_file,     // TILESnnn.ART: a version-1 header and the tables it states
    grp_archive,
    rff_archive,
    zip_archive,   // a ZIP or PK3: a port's mod
    unknown,       // none of these
};

// How many of a file's first bytes file_kind_of looks at: up to PALETTE.DAT's shade count.
inline constexpr std::size_t kind_bytes = palette_bytes + shade_count_bytes;

// The kind a file's content shows: `start` is its first bytes (kind_bytes of them, or all of a
// shorter file), `size` its size. An archive's signature tells first; then of the layouts that
// more than one kind could fit, one that fits exactly: a palette of 768 bytes, a PALETTE.DAT of its
// stated shades, a LOOKUP.DAT of its stated swap tables; then a tile file's header; then a
// PALETTE.DAT with bytes after its tables, a PLU, a translucency table, and a LOOKUP.DAT with
// bytes after its palettes.
FileKind file_kind_of(std::span<const std::uint8_t> start, std::uint64_t size);

// The kind of `game`'s data file of this name (the last component of `path`, in any case): its
// LOOKUP.DAT, PALETTE.DAT, palette files (BLOOD.PAL, ...), table files (Blood's PLUs and
// TRANS.TLU), archive and tile files, as its row of the games' table has them. Nothing for a name
// that is none of its files.
std::optional<FileKind> kind_of_game_file_name(const GameInfo& game, std::string_view path);

// The same for any game's data file: a file of this name would be loaded by some game as its data.
std::optional<FileKind> kind_of_name(std::string_view path);

// "a LOOKUP.DAT", "a game palette file with shade tables", ...: for messages.
const char* describe_kind(FileKind kind);

// Whether a file of kind `kind` may be read or written as a file of kind `wanted`: the same kind;
// a 768-byte palette as a PALETTE.DAT, which has no tables yet; and a file of no known kind,
// which the reader of `wanted` refuses in its own words where it does not fit.
bool serves_as(FileKind kind, FileKind wanted);

// The kind of the loose file `file`, reading at most kind_bytes of it.
common::Result<FileKind> kind_of_file(const GameFile& file);

// Refuses `kind`, the kind of the file `path`, where the game file `name` is wanted:
// "PALETTE.DAT: is a game palette file with shade tables, not a LOOKUP.DAT".
common::Status check_kind(const std::string& path, FileKind kind, std::string_view name);

}  // namespace game
