// The directory and the members of a ZIP archive (a PK3 is one under another name), in which the
// ports' mods are shared. Read from its end:
//
//     end of central directory record (22 bytes and a comment of up to 65535), at the very end:
//         4 bytes  "PK" 5 6       2 bytes  this disk's number   2 bytes  the directory's disk
//         2 bytes  entries here   2 bytes  entries in all       4 bytes  the directory's size
//         4 bytes  its offset     2 bytes  the comment's length
//     ZIP64 end of central directory locator (20 bytes), just before it when the archive has one:
//         4 bytes  "PK" 6 7       4 bytes  the record's disk    8 bytes  the record's offset
//         4 bytes  the number of disks
//     ZIP64 end of central directory record (56 bytes and more), where the locator says:
//         4 bytes  "PK" 6 6       8 bytes  the record's size after this field
//         4 bytes  versions       4 bytes  this disk            4 bytes  the directory's disk
//         8 bytes  entries here   8 bytes  entries in all       8 bytes  the directory's size
//         8 bytes  its offset
//     the central directory: an entry of 46 bytes, then its name, extra fields and comment, for
//     each member, holding its flags, method, CRC-32, sizes and the offset of its local header
//     (a field of 32 bits that is 0xFFFFFFFF is given by the ZIP64 extra field, id 0x0001);
//     each member: a local header of 30 bytes, its name and extra fields, then its stored bytes.
//
// Numbers are little-endian. Only the end of the file and the central directory are read when
// the archive is opened; a member is read where it is needed, and always whole: a deflated
// member cannot be read from the middle, and its CRC-32 can only be checked on all of it.
// Nothing is trusted before it is checked against the file's size. Nothing here writes a ZIP.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace archive {

inline constexpr std::uint8_t zip_local_signature[4] = {'P', 'K', 3, 4};
inline constexpr std::uint8_t zip_empty_signature[4] = {'P', 'K', 5, 6};  // an empty archive is its end record alone
inline constexpr std::uint8_t zip_split_signature[4] = {'P', 'K', 7, 8};  // the first part of a split archive
inline constexpr std::size_t zip_end_bytes = 22;
inline constexpr std::size_t zip_comment_limit = 65535;
inline constexpr std::size_t zip64_locator_bytes = 20;
inline constexpr std::size_t zip64_end_bytes = 56;
inline constexpr std::size_t zip_central_entry_bytes = 46;
inline constexpr std::size_t zip_local_header_bytes = 30;
inline constexpr std::uint16_t zip_stored = 0;
inline constexpr std::uint16_t zip_deflated = 8;
inline constexpr std::uint16_t zip_flag_encrypted = 0x0001;
inline constexpr std::uint16_t zip_flag_descriptor = 0x0008;  // sizes and CRC after the bytes, not in the local header
inline constexpr std::uint16_t zip_flag_strong_encryption = 0x0040;
// Deflate makes at most about 1032 bytes from one (a run of one byte); a member whose size says
// more than this many bytes from each of its deflated bytes is refused before anything is
// allocated for it.
inline constexpr std::uint64_t zip_deflate_ratio_limit = 1032;

struct ZipMember {
    std::string name;                 // as the central directory spells it, folders and all ("mod/PALETTE.DAT")
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t packed_size = 0;    // the bytes stored in the archive
    std::uint64_t size = 0;           // the member's own bytes
    std::uint64_t header_offset = 0;  // where its local header starts

    bool is_folder() const { return !name.empty() && name.back() == '/'; }
};

struct ZipDirectory {
    std::vector<ZipMember> members;   // in central directory order
    std::uint64_t archive_size = 0;   // the whole file's size
    std::uint64_t directory_offset = 0;  // where the central directory starts: every member ends before it
};

// Reads `into.size()` bytes from `offset` of the archive; a failure names no file.
using ZipBytesAt = std::function<common::Status(std::uint64_t offset, std::span<std::uint8_t> into)>;

// Whether these first bytes of a file are a ZIP's: a local header's signature, an empty
// archive's end record or a split archive's mark.
bool has_zip_signature(std::span<const std::uint8_t> start);

// The central directory of an archive of `archive_size` bytes, read through `read`: the end
// record found among the last 22 + 65535 bytes (the last whose comment ends inside the file),
// the ZIP64 records where there are any, then the central directory whole, once its size and
// place are known to lie inside the file. Refuses in one line, naming no file: an archive split
// over several files; a count that the directory's size cannot hold ("claims 5000 members, more
// than its central directory of 460 bytes can hold"); a directory outside the file; an entry
// that does not fit the directory; a member whose bytes run past the directory.
common::Result<ZipDirectory> read_zip_directory(const ZipBytesAt& read, std::uint64_t archive_size);

// The same from the archive's bytes in memory (for the fuzz target and tests).
common::Result<ZipDirectory> parse_zip_directory(std::span<const std::uint8_t> archive);

// The same from an archive open for binary reading; read errors in the system's words.
common::Result<ZipDirectory> read_zip_directory(std::FILE* file);

// The member of this name in any case, at the archive's top level, else in a folder one level
// below it ("mod/PALETTE.DAT"), as the ports' mods keep their files; the first in directory
// order of either. Folders themselves are never found. Null when none is there.
const ZipMember* find_zip_member(const ZipDirectory& directory, std::string_view name);

// Why the member cannot be read by this program at all (encrypted; compressed by a method other
// than stored or deflated, named where it is known), or an empty string.
std::string unreadable_member_reason(const ZipMember& member);

// Where the member's stored bytes start, from its local header (the 30 bytes, its name and its
// extra fields, which `header` holds at least the first 30 bytes of): the header is checked
// against the central entry (signature, name, method; CRC-32 and sizes unless they come after
// the bytes), and the bytes against `directory_offset`, the central directory's start.
common::Result<std::uint64_t> check_local_header(std::span<const std::uint8_t> header, const ZipMember& member,
                                                 std::uint64_t directory_offset);

// The member's bytes from its `packed` stored bytes: copied when stored, inflated (raw deflate)
// when deflated, then their CRC-32 checked. Refuses bytes that do not inflate to exactly the
// member's size and a CRC-32 that differs, in one line naming the member.
common::Result<std::vector<std::uint8_t>> unpack_zip_member(std::span<const std::uint8_t> packed,
                                                            const ZipMember& member);

// The whole member, of an archive whose central directory starts at `directory_offset`, read
// through `read`: unreadable_member_reason, then check_local_header, then its stored bytes and
// unpack_zip_member. A member larger than `limit` bytes (or stored in more than that) is refused
// before anything is read for it.
common::Result<std::vector<std::uint8_t>> read_zip_member(const ZipBytesAt& read, const ZipMember& member,
                                                          std::uint64_t directory_offset, std::uint64_t limit);

// The same from the archive open for binary reading.
common::Result<std::vector<std::uint8_t>> read_zip_member(std::FILE* file, const ZipMember& member,
                                                          std::uint64_t directory_offset, std::uint64_t limit);

// Reads from the archive's bytes in memory, which must outlive it; "ended while it was read"
// for bytes past their end.
ZipBytesAt zip_memory_reader(std::span<const std::uint8_t> archive);

// Reads through `read` from the archive open for binary reading: what the functions above are
// given for a file. Read errors in the system's words, "ended while it was read" at its end.
ZipBytesAt zip_file_reader(std::FILE* file);

// The CRC-32 of ZIP (and PNG, gzip) of `bytes`.
std::uint32_t zip_crc32(std::span<const std::uint8_t> bytes);

}  // namespace archive
