// The game files as the commands use them: which file (or archive member) holds a palette,
// where in it the palette lies, and how an update reaches the file.
#pragma once

#include <cstdint>
#include <string>

#include "cli/commands.h"
#include "cli/palette_names.h"
#include "game/game_file.h"
#include "game/game_palette.h"

namespace cli {

// Finds the game file `name` (LOOKUP.DAT, PALETTE.DAT): in the current directory or its
// DUKE3D.GRP, or the file `option` (--from, --to) names when it is not empty. `absent_ok` lets
// a file that is not there through, with `lookup.location` absent.
Result locate(const char* name, const std::string& option, game::GameFileLookup& lookup, bool absent_ok = false);

// Where a palette lies in its game file. For LOOKUP.DAT that comes from the file's own first
// byte; a file too short for its layout is refused.
Result palette_offset(const PaletteName& palette, const game::GameFile& file, std::uint64_t& offset);

// Finds the game file of `palette` and reads the palette from it.
Result read_named_palette(const PaletteName& palette, const std::string& option, game::GameFile& file,
                          game::GamePalette& colours);

// The loose file that an update of `file` writes: the file itself, or for an archive member a
// new file of the member's usual name in the current directory. Refuses to replace a loose file
// that is already there with a copy of the archive's (that happens only when the archive is
// named outright), which would lose whatever that file holds.
Result update_target(const game::GameFile& file, const char* usual_name, std::string& target);

// Refuses a loose file that cannot be opened for update, before any other file is read, so that
// a read-only game file is reported as the interactive program reports it.
Result check_writable(const std::string& path);

}  // namespace cli
