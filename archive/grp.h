// The directory of a GRP archive, the file in which Build games keep their data files:
//
//     12 bytes   "KenSilverman"
//      4 bytes   N, the number of members, little-endian
//     16 x N     the directory: for each member a name of up to 12 bytes, padded with NUL bytes
//                (a 12-byte name has none), and its size, 4 bytes little-endian
//     then       the members' contents, in directory order, with nothing between them
//
// A game's archive is tens of megabytes, so only the header and the directory are read here;
// a member's bytes are read where they are needed, from the offset the directory gives.
// Nothing here ever writes an archive.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace archive {

inline constexpr char grp_signature[] = "KenSilverman";  // the first 12 bytes, without a NUL
inline constexpr std::size_t grp_signature_bytes = 12;
inline constexpr std::size_t grp_header_bytes = 16;  // the signature and the member count
inline constexpr std::size_t grp_entry_bytes = 16;   // one directory entry
inline constexpr std::size_t grp_name_bytes = 12;
// The directory is read from a file this many bytes (4096 entries) at a time, so that a count
// which fits the file but is nonsense costs one such read before the first bad entry stops it.
inline constexpr std::size_t grp_directory_chunk_bytes = 65536;

// One member as the directory gives it.
struct GrpMember {
    std::string name;      // as the directory spells it, without the padding
    std::uint64_t offset;  // where its contents start in the archive
    std::uint32_t size;
};

struct GrpDirectory {
    std::vector<GrpMember> members;  // in directory order
    std::uint64_t archive_size;      // the whole file's size
};

// The directory, or what is wrong with the archive in plain words ("is not a GRP archive: it
// does not start with KenSilverman", "its directory of 9 members runs past the end of the file",
// "member MAPS.DAT (2000 bytes at 160) runs past the end of the file"). The failure names no file:
// the caller knows it.
using GrpRead = common::Result<GrpDirectory>;

// Whether these first bytes of a file are the GRP signature.
bool has_grp_signature(std::span<const std::uint8_t> start);

// How many bytes from the start of the archive the header and directory take, given the
// header's 16 bytes; 0 when they are not a GRP header.
std::uint64_t grp_directory_end(std::span<const std::uint8_t> header);

// Reads the directory from `bytes`, the archive's first bytes (at least its header and whole
// directory; more is ignored), of an archive whose file is `archive_size` bytes long. Checks the
// signature, that the count fits the file before anything is allocated for it, and that every
// member lies inside the file. Takes any bytes at all, so it can be fed untrusted input.
GrpRead parse_grp_directory(std::span<const std::uint8_t> bytes, std::uint64_t archive_size);

// Reads the directory of an archive open for binary reading: its header, then its directory in
// pieces of grp_directory_chunk_bytes, each member checked as its entry is read and the reading
// stopped at the first that lies outside the file; nothing of the members' contents (on a stream
// without a buffer, that is all the system is asked for). The same checks and messages as
// parse_grp_directory. Read errors are reported as the system words them.
GrpRead read_grp_directory(std::FILE* file);

// The first member of this name, ignoring case (as the game does, the first of two members of
// one name counts), or nullptr.
const GrpMember* find_grp_member(const GrpDirectory& directory, std::string_view name);

}  // namespace archive
