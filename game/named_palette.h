// A palette of the palette table in the game's files: where it lies, reading it and writing it.
// The interactive operations and the commands all go through these functions, so both find the
// same file (a loose file in any case, else the archive's member), the same place in it (LOOKUP.DAT
// by its layout) and write it the same way (in place, or a new loose copy of an archive's member).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "game/game_file.h"
#include "game/game_palette.h"
#include "game/game_write.h"
#include "game/games.h"
#include "game/palettes.h"

namespace game {

// How a LOOKUP.DAT too short for the layout its first byte states is taken. The command line
// refuses it; the interactive program reads and writes such a file at the palette's fixed
// offset, as it always has, so that every short file behaves as before.
enum class ShortLookup : std::uint8_t { refused, fixed_offset };

// Where a palette lies in its game file: 0 for the game palette; for LOOKUP.DAT 1 + 257 N + 768 i
// from its first byte N, where the file is long enough for that layout. Reads at most that byte.
common::Result<std::uint64_t> palette_offset(const PaletteInfo& palette, const GameFile& file, ShortLookup rule);

// A palette's place: its game file and where in it the 768 bytes start.
struct PalettePlace {
    GameFile file;
    std::uint64_t offset;
};

// Finds the palette's game file (locate_game_file, with `from` for --from and --to) and the
// palette's place in it.
common::Result<PalettePlace> locate_palette(const GameInfo& game, const PaletteInfo& palette,
                                            std::optional<std::string_view> from,
                                            ShortLookup rule = ShortLookup::refused);

// The palette's 768 bytes, read in one go; a failure when the file ends before they do.
common::Result<GamePalette> read_palette(const PalettePlace& place);

// The loose file that an update of `file` writes: the file itself, or for an archive's member a
// new file of the member's usual name beside the archive (where the game that reads it looks). A loose file that is already
// there is not replaced with a copy of the archive's (that happens only when the archive is named
// outright), which would lose whatever that file holds.
common::Result<std::string> update_target(const GameFile& file, const char* usual_name);

// The name of the file an update of `file` writes, as update_target gives it, without its
// refusal: the name an update's lock is taken on before the file is found again under it.
std::string file_written(const GameFile& file, const char* usual_name);

// Refuses a loose file that cannot be opened for update, before any other file is read, so that
// a read-only game file is reported first, as the interactive program reports it. The file is
// only asked about (access), never opened, so a dry run may check it too.
common::Status check_writable(const std::string& path);

// Refuses a file to read (IN) that is the game file about to be written: its own bytes would be
// written back over it, whatever format they were taken for. An empty name is no file.
common::Status refuse_input_that_is_target(const std::string& input, const std::string& target);

// The write of the palette into `target` (update_target's), as write_palette makes it: in place
// over the 768 bytes at the place's offset of a loose file, or a whole new loose copy of an
// archive's member with the palette in it (the member read here). A target that is the archive
// or the file read from is refused.
common::Result<GameWrite> plan_palette_write(const PalettePlace& place, const std::string& target,
                                             const GamePalette& colours);

}  // namespace game
