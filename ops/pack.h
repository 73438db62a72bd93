// A mod's folder packed into the one file the ports load: a GRP of the folder's own files, or a
// ZIP (PK3) of its files with their folders. Planned whole, as every change is: the files read,
// checked against what the archive can hold, and the archive's bytes made, before anything is
// written; the archive is then written as a whole new file (game/change.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/packed_file.h"
#include "game/change.h"

namespace ops {

enum class PackKind : std::uint8_t { grp, zip };

// The archive an output's name asks for: .grp, or .zip or .pk3, in any case; none for another.
std::optional<PackKind> pack_kind(std::string_view output);

struct Pack {
    std::string directory;  // the mod's folder
    std::string output;     // the archive written
};

// The files packed: for a GRP the folder's own files (its folders are no part of a GRP), for a
// ZIP every file under it, named by its path from the folder with "/" between the parts. Refuses
// a folder that is not there, holds nothing to pack, or has something that is neither a file nor
// a folder in it; a file that cannot be read is refused, naming it.
common::Result<std::vector<archive::PackedFile>> files_to_pack(const std::string& directory, PackKind kind);

// The change that writes the archive, its description listing each member (its size, and for a
// ZIP whether it is deflated or stored). Refuses an output whose name asks for no archive, one
// inside the folder packed (the next pack would hold the last), and one that names a game's own
// data file (DUKE3D.GRP), which a game would load in place of its own.
common::Result<game::Change> plan_pack(const Pack& pack);

}  // namespace ops
