// Where a game file's bytes come from. A real installation keeps LOOKUP.DAT and PALETTE.DAT
// inside DUKE3D.GRP, the game's archive; a loose file of the same name beside it is preferred,
// by the game as here, which is how mods replace them. So a game file is either a loose file or
// a member of an archive, and an update of a file found only in the archive makes a new loose
// file: an archive is never written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/grp.h"
#include "archive/rff.h"
#include "archive/zip.h"
#include "common/failure.h"
#include "os/files.h"
#include "game/file_kind.h"
#include "game/games.h"

namespace game {

// A member of a ZIP archive, whose bytes are packed (deflated, or stored under a CRC-32 that is
// checked on every read): never read by offset, only whole, through read_game_bytes and
// read_whole_game_file, which every reader of a game file goes through.
struct PackedMember {
    archive::ZipMember member;
    std::uint64_t directory_offset = 0;  // where its archive's central directory starts
};

// A game file's bytes: `size` bytes from `start` in the file `path`, or a packed member's.
struct GameFile {
    std::string path;      // the loose file, or the archive that holds the member
    std::string member;    // the member's name as the archive's directory spells it; empty for a loose file
    std::uint64_t start;   // 0 for a loose file; for a packed member, its local header's offset
    std::uint64_t size;
    std::uint32_t encrypted_head = 0;  // how many of its first bytes its archive keeps encrypted (RFF)
    std::optional<PackedMember> packed = std::nullopt;  // a ZIP member
    bool in_mod = false;   // found in the mod (game_places.h), not in the game's own files

    bool in_archive() const { return !member.empty(); }
    // Whether its bytes can be read only whole, never from `start` by offset.
    bool read_whole_only() const { return packed.has_value(); }
};

// The loose file `path`, something of that name being there: refused when it is a directory or
// not a regular file (a character device is taken as a file that holds nothing yet).
common::Result<GameFile> loose_game_file(const std::string& path);

// "LOOKUP.DAT" for a loose file, "LOOKUP.DAT in DUKE3D.GRP" for a member: for messages.
std::string describe(const GameFile& file);

// Finds the game file `name` ("LOOKUP.DAT", "PALETTE.DAT") of `game`.
// With a mod (game_places.h) and without `from`: first the file of that name in any case in the
// mod's folder, or its member in the mod's archive; then as follows, in the game's directory.
// Without `from`: the loose file of that name in the current directory when anything of that
// name is there (even something that will not open, which is then reported where it is opened,
// as before); else a loose file whose name matches it ignoring case, under the name it has (so
// that it is what is read and written, not a second file beside it); else its member in the
// current directory's archive of the game (DUKE3D.GRP, matched ignoring case); absent when none is there.
// With `from`: that file, as taken_as_archive says: an archive holding the member, or the game
// file itself, which is refused when its content shows it is a file of another kind ("is a game
// palette file with shade tables, not a LOOKUP.DAT"; file_kind.h). A file named as an archive
// that is another kind of file is refused as that ("is a LOOKUP.DAT, not a GRP archive").
// Of a file only its first bytes are read to tell (kind_bytes), and of an archive only its
// header and directory. A failure names the file it is about and says what is wrong ("No such file or
// directory", "holds no LOOKUP.DAT", "is not a GRP archive: ..."); it is `absent` when there is
// no such file or no such member.
common::Result<GameFile> locate_game_file(const GameInfo& game, std::string_view name,
                                          std::optional<std::string_view> from = std::nullopt);

// An archive's directory, of any kind.
struct ArchiveDirectory {
    ArchiveKind kind;
    archive::GrpDirectory grp;  // a GRP archive's
    archive::RffDirectory rff;  // an RFF archive's
    archive::ZipDirectory zip;  // a ZIP archive's
};

// An archive whose directory a finder has read, kept for its next look-ups.
struct ReadArchive {
    std::string path;
    std::optional<common::Result<ArchiveDirectory>> directory;
};

// Where a command finds several of the game's files, as locate_game_file finds each (which is one
// look-up through a finder of its own): what it looks in is read once, when first needed, and
// kept, so that a command which needs many files (the tile files, the palette, the tables)
// scans the game's directory (and the mod's folder) once and reads each archive's header and
// directory once.
struct GameFileFinder {
    const GameInfo* game = nullptr;
    std::optional<std::string> from;  // --from or --to

    // What has been read so far.
    std::optional<common::Result<GameFile>> from_file;         // `from` as a loose file
    std::optional<common::Result<std::optional<ArchiveKind>>> from_kind;  // the archive `from` is, if any
    std::optional<common::Result<FileKind>> from_content;      // the kind of file `from` is, when no archive
    std::optional<common::Result<std::vector<std::string>>> names_here;  // the game directory's, sorted
    std::optional<common::Result<std::vector<std::string>>> names_in_mod;  // the mod folder's, sorted
    std::optional<common::Result<ArchiveKind>> mod_kind;       // the kind of a mod given as an archive
    ReadArchive archive;      // the game's archive, or the one `from` names
    ReadArchive mod_archive;  // a mod given as an archive
};

GameFileFinder game_file_finder(const GameInfo& game, std::optional<std::string_view> from = std::nullopt);

// Where to look for a file without --from: loose or in the archive, or loose only (a game keeps
// some files only loose, as Blood its tile files, and its archive need not be read for them).
enum class LookIn : std::uint8_t { loose_or_archive, loose_only };

// The game file `name`, as locate_game_file says; with LookIn::loose_only and no `from`, never a
// member of the current directory's archive (absent when there is no loose file of the name).
common::Result<GameFile> find_game_file(GameFileFinder& finder, std::string_view name,
                                        LookIn where = LookIn::loose_or_archive);

// Whether a change of `file` writes the file itself, in place or whole. Otherwise it writes a new
// loose copy of it: of an archive's member (the archive is never written), and with a mod of any
// file that the mod does not hold yet (the game's own files are never written then).
bool changed_in_place(const GameFile& file);

// Whether a name ends in .grp, .rff, .zip or .pk3, in any case.
bool named_as_archive(std::string_view path);

// Whether the file that --from or --to names is taken as an archive rather than as the game file
// itself: always when named_as_archive (which locate_game_file then refuses unless it starts with
// its signature, so that a damaged archive is never written into as a game file), else when it
// starts with the GRP, the RFF or a ZIP signature. Reads at most 12 bytes; false when they cannot
// be read.
bool taken_as_archive(std::string_view from);

// The game file that --from names when it is one game file, not an archive: the one of the
// game's files its name is (in any case); else the one of the game's palette files whose kind its
// content shows; else LOOKUP.DAT where the game has one, else the game palette's file.
std::string game_file_named_by(const GameInfo& game, std::string_view from);

// Reads `bytes.size()` bytes from `offset` in the game file. Fails, naming the game file, when
// they cannot all be read ("holds 100 bytes, fewer than the 7194 needed"). Of a packed member the
// whole member is read and checked, and the bytes asked for taken from it.
common::Status read_game_bytes(const GameFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes);

// Reads the whole game file into `bytes`; a member alone is read from its archive. A game file
// larger than `limit` bytes is refused before any of it is read.
common::Status read_whole_game_file(const GameFile& file, std::vector<std::uint8_t>& bytes,
                                 std::uint64_t limit = os::whole_file_limit);

// The bytes of a loose copy of the game file with `replacement` written at `offset`, for a new
// loose file `target`: a copy that ends before `offset` is filled with zero bytes up to it. A
// target that is the archive or the file read from is refused.
common::Result<std::vector<std::uint8_t>> loose_copy_bytes(const GameFile& source, const char* target,
                                                           std::uint64_t offset,
                                                           std::span<const std::uint8_t> replacement);

}  // namespace game
