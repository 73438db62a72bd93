// A GRP archive made from files (archive/grp.h gives the layout): their names upper case, in
// name order, each member's bytes after the directory in that order. The same files always give
// the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "archive/packed_file.h"
#include "common/failure.h"

namespace archive {

// The GRP's name of a file: upper case (the games look their files up in upper case).
std::string grp_name(std::string_view name);

// Refuses, in one line naming every name at fault, names a GRP cannot hold: one in a folder, one
// longer than 12 characters ("these names are longer than the 12 characters of a GRP member's
// name: longfilename.dat, readme.text"), and two that are one name in upper case ("a.dat and
// A.DAT are one name in a GRP"). Also too many files, or one too large, for its 32-bit numbers.
common::Status check_grp_files(std::span<const PackedFile> files);

// The archive, once check_grp_files passes. `files` in any order.
common::Result<std::vector<std::uint8_t>> grp_bytes(std::span<const PackedFile> files);

}  // namespace archive
