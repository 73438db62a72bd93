// The directory of an RFF archive, the file in which Blood keeps its data files:
//
//     4 bytes    "RFF" and the byte 0x1A
//     2 bytes    the version, little-endian: 0x0200, 0x0300 or 0x0301
//     2 bytes    not used here
//     4 bytes    the offset of the directory in the file
//     4 bytes    N, the number of entries in the directory
//     16 bytes   not used here
//
// The directory holds N entries of 48 bytes:
//
//     16 bytes   not used here
//     4 bytes    the member's offset        4 bytes   its size
//     4 bytes    its packed size            4 bytes   its time
//     1 byte     its flags (0x02: stored outside the archive; 0x10: its head is encrypted)
//     3 bytes    its type ("PAL")           8 bytes   its name ("BLOOD")
//     4 bytes    its id, signed
//
// Type and name are padded with NUL bytes, and have none when full; the member's file name is
// name + "." + type. Numbers are little-endian.
//
// Encryption is a running XOR: byte k of an encrypted run is XORed with ((key + k) & 0xFFFF) >> 1.
// Versions 0x0300 and 0x0301 encrypt the whole directory, with key = offset + (version & 0xFF) x
// offset (offset being the directory's), and the first min(size, 256) bytes of each member with
// flag 0x10, with key 0. Version 0x0200 encrypts nothing, so there the flag is not taken as
// encryption.
//
// As with the GRP reader, only the header and the directory are read; a member's bytes are read
// where they are needed. Nothing here ever writes an archive.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/member.h"
#include "common/failure.h"

namespace archive {

inline constexpr std::uint8_t rff_signature[4] = {'R', 'F', 'F', 0x1A};
inline constexpr std::size_t rff_header_bytes = 32;
inline constexpr std::size_t rff_entry_bytes = 48;
inline constexpr std::size_t rff_type_bytes = 3;
inline constexpr std::size_t rff_name_bytes = 8;
inline constexpr std::uint32_t rff_encrypted_head_limit = 256;  // bytes of a member's head encrypted at most
inline constexpr std::uint8_t rff_flag_external = 0x02;
inline constexpr std::uint8_t rff_flag_encrypted = 0x10;
// The directory is read from a file this many bytes (1365 entries) at a time, so that a count
// which fits the file but is nonsense costs one such read before the first bad entry stops it.
inline constexpr std::size_t rff_directory_chunk_bytes = 1365 * rff_entry_bytes;

// The versions this reader knows; any other is refused.
inline constexpr std::uint16_t rff_versions[] = {0x0200, 0x0300, 0x0301};

// One entry of the directory.
struct RffMember {
    std::string name;            // name + "." + type, without their padding; the name alone when the type is empty
    std::uint64_t offset;        // where its bytes start in the archive
    std::uint32_t size;
    std::uint32_t packed_size;   // kept as the directory gives it, not used
    std::uint32_t time;          // kept as the directory gives it, not used
    std::uint8_t flags;
    std::int32_t id;
    std::uint32_t encrypted_head;  // how many of its first bytes are stored encrypted (key 0)

    // Whether the archive holds only its entry: the game reads its bytes from a loose file.
    bool stored_outside() const { return (flags & rff_flag_external) != 0; }
};

struct RffDirectory {
    std::uint16_t version;
    std::vector<RffMember> members;  // in directory order
    std::uint64_t archive_size;      // the whole file's size
};

// Whether these first bytes of a file are the RFF signature.
bool has_rff_signature(std::span<const std::uint8_t> start);

// The XOR of RFF's encryption, which also undoes it: byte i of `bytes` is taken as byte
// `position` + i of the run encrypted with `key`. Only the low 16 bits of key + position count,
// so a key computed in 32-bit unsigned arithmetic (wrapping) gives the same bytes as one
// computed in any wider one.
void rff_crypt(std::span<std::uint8_t> bytes, std::uint32_t key, std::uint64_t position);

// The key of a directory at `directory_offset` in an archive of `version` (0x03xx), computed in
// 32-bit unsigned arithmetic as the header's fields are 32-bit.
std::uint32_t rff_directory_key(std::uint16_t version, std::uint32_t directory_offset);

// How many of a member's first bytes are encrypted: min(size, 256) for an entry with flag 0x10
// in an archive of version 0x03xx, else 0.
std::uint32_t rff_encrypted_head(std::uint16_t version, std::uint8_t flags, std::uint32_t size);

// Reads the directory from `bytes`, the archive's first bytes (at least up to the end of its
// directory; more is ignored), of an archive whose file is `archive_size` bytes long. Checks the
// signature and the version, that the count fits the file before anything is allocated for it,
// that the directory ends inside the file, and that every member held in the archive lies
// inside it (a member stored outside the archive is not checked: its offset means nothing here).
// Takes any bytes at all, so it can be fed untrusted input. The failure's reason is in plain
// words ("is not a whole RFF archive: member BLOOD.PAL (768 bytes at 32) runs past the end of
// the file (700 bytes)") and names no file: the caller names the archive.
common::Result<RffDirectory> parse_rff_directory(std::span<const std::uint8_t> bytes, std::uint64_t archive_size);

// Reads the directory of an archive open for binary reading: its header, then its directory in
// pieces of rff_directory_chunk_bytes, each member checked as its entry is read and the reading
// stopped at the first that lies outside the file; nothing of the members' contents. The same
// checks and messages as parse_rff_directory. Read errors are reported as the system words them.
common::Result<RffDirectory> read_rff_directory(std::FILE* file);

// The first member of this file name, ignoring the case of ASCII letters, or nullptr. Nothing
// known about the game says which of two entries of one name it takes; the first counts here,
// as in the GRP reader.
const RffMember* find_rff_member(const RffDirectory& directory, std::string_view name);

// The member as both archives' readers share it; refused when it is stored outside the archive
// ("member BLOOD.PAL is stored outside the archive").
common::Result<ArchiveMember> archive_member(const RffMember& member);

// Reads `into.size()` bytes of the member from `position` within it, decrypted, from the
// archive open for binary reading (archive_member, then read_member_bytes).
common::Status read_rff_member(std::FILE* archive, const RffMember& member, std::uint64_t position,
                               std::span<std::uint8_t> into);

}  // namespace archive
