#include "archive/rff.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "os/file_position.h"
#include "common/byte_count.h"
#include "common/little_endian.h"
#include "common/message_text.h"

namespace archive {

namespace {

using common::byte_count;
using common::little_endian_16;
using common::little_endian_32;

// Where the fields lie in the header and in a directory entry.
constexpr std::size_t version_at = 4;
constexpr std::size_t directory_offset_at = 8;
constexpr std::size_t count_at = 12;
constexpr std::size_t offset_in_entry = 16;
constexpr std::size_t size_in_entry = 20;
constexpr std::size_t packed_size_in_entry = 24;
constexpr std::size_t time_in_entry = 28;
constexpr std::size_t flags_in_entry = 32;
constexpr std::size_t type_in_entry = 33;
constexpr std::size_t name_in_entry = 36;
constexpr std::size_t id_in_entry = 44;

// What the header says, once it has been checked against the file.
struct Header {
    std::uint16_t version;
    std::uint32_t directory_offset;
    std::uint32_t count;
    std::uint64_t directory_bytes;
};

std::string hex_version(std::uint16_t version) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(version));
    return text;
}

bool known_version(std::uint16_t version) {
    return std::find(std::begin(rff_versions), std::end(rff_versions), version) != std::end(rff_versions);
}

// "1 member", "3 members".
std::string members_text(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " member" : " members"); }

bool encrypts(std::uint16_t version) { return (version & 0xFF00) == 0x0300; }

// Checks the archive's first bytes (at least its header, unless the file is shorter) against the
// file's size: the signature, the version, a count that the file could hold and a directory that
// ends inside the file. Gives the reason the archive is refused, or an empty string.
std::string check_header(std::span<const std::uint8_t> bytes, std::uint64_t archive_size, Header& header) {
    if (!has_rff_signature(bytes)) return "is not an RFF archive: it does not start with RFF and the byte 0x1A";
    if (bytes.size() < rff_header_bytes || archive_size < rff_header_bytes)
        return "is not a whole RFF archive: it ends inside its 32-byte header";
    header.version = little_endian_16(bytes.data() + version_at);
    header.directory_offset = little_endian_32(bytes.data() + directory_offset_at);
    header.count = little_endian_32(bytes.data() + count_at);
    header.directory_bytes = std::uint64_t{rff_entry_bytes} * header.count;
    if (!known_version(header.version))
        return "is an RFF archive of version " + hex_version(header.version) +
               ", which this program cannot read (it reads versions 0x0200, 0x0300 and 0x0301)";
    // Every member takes a directory entry, so a count whose entries alone need more than the
    // whole file is nonsense; it is refused before anything is read or allocated for it.
    if (header.directory_bytes > archive_size)
        return "is not a valid RFF archive: it claims " + members_text(header.count) +
               ", more than a file of " + byte_count(archive_size) + " can hold";
    const std::uint64_t directory_end = header.directory_offset + header.directory_bytes;
    if (directory_end > archive_size)
        return "is not a whole RFF archive: its directory of " + members_text(header.count) + " at " +
               std::to_string(header.directory_offset) + " runs past the end of the file (it needs " +
               byte_count(directory_end) + ", the file has " + byte_count(archive_size) + ")";
    return {};
}

// A name field without its NUL padding.
std::string field_text(const std::uint8_t* field, std::size_t width) {
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, static_cast<std::size_t>(std::find(text, text + width, '\0') - text));
}

RffMember member_of(const std::uint8_t* entry, std::uint16_t version) {
    RffMember member{};
    const std::string name = field_text(entry + name_in_entry, rff_name_bytes);
    const std::string type = field_text(entry + type_in_entry, rff_type_bytes);
    member.name = type.empty() ? name : name + "." + type;
    member.offset = little_endian_32(entry + offset_in_entry);
    member.size = little_endian_32(entry + size_in_entry);
    member.packed_size = little_endian_32(entry + packed_size_in_entry);
    member.time = little_endian_32(entry + time_in_entry);
    member.flags = entry[flags_in_entry];
    member.id = static_cast<std::int32_t>(little_endian_32(entry + id_in_entry));
    member.encrypted_head = rff_encrypted_head(version, member.flags, member.size);
    return member;
}

// Adds the members of `entries`, whole decrypted directory entries in directory order, to the
// directory. Stops with the reason at the first member held in the archive that runs past its
// end.
std::string add_members(std::span<const std::uint8_t> entries, std::uint16_t version, RffDirectory& directory) {
    // Room for the entries already read, never for what the count only claims.
    directory.members.reserve(directory.members.size() + entries.size() / rff_entry_bytes);
    for (std::size_t at = 0; at + rff_entry_bytes <= entries.size(); at += rff_entry_bytes) {
        RffMember member = member_of(entries.data() + at, version);
        if (!member.stored_outside() && member.offset + member.size > directory.archive_size)
            return "is not a whole RFF archive: member " + member.name + " (" + byte_count(member.size) + " at " +
                   std::to_string(member.offset) + ") runs past the end of the file (" +
                   byte_count(directory.archive_size) + ")";
        directory.members.push_back(std::move(member));
    }
    return {};
}

}  // namespace

bool has_rff_signature(std::span<const std::uint8_t> start) {
    return start.size() >= sizeof rff_signature && std::memcmp(start.data(), rff_signature, sizeof rff_signature) == 0;
}

void rff_crypt(std::span<std::uint8_t> bytes, std::uint32_t key, std::uint64_t position) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<std::uint8_t>(((key + position + i) & 0xFFFF) >> 1);
}

std::uint32_t rff_directory_key(std::uint16_t version, std::uint32_t directory_offset) {
    return directory_offset + std::uint32_t{version & 0xFFu} * directory_offset;
}

std::uint32_t rff_encrypted_head(std::uint16_t version, std::uint8_t flags, std::uint32_t size) {
    if (!encrypts(version) || (flags & rff_flag_encrypted) == 0) return 0;
    return std::min(size, rff_encrypted_head_limit);
}

common::Result<RffDirectory> parse_rff_directory(std::span<const std::uint8_t> bytes, std::uint64_t archive_size) {
    Header header{};
    if (std::string error = check_header(bytes, archive_size, header); !error.empty())
        return common::failed(std::move(error));
    if (bytes.size() < header.directory_offset + header.directory_bytes)
        return common::failed("ended while its directory was read");

    // Decrypted here in a copy; its size was checked against the bytes given, never allocated
    // from the count alone.
    const auto stored = bytes.subspan(header.directory_offset, static_cast<std::size_t>(header.directory_bytes));
    std::vector<std::uint8_t> entries(stored.begin(), stored.end());
    if (encrypts(header.version)) rff_crypt(entries, rff_directory_key(header.version, header.directory_offset), 0);

    RffDirectory directory{header.version, {}, archive_size};
    if (std::string error = add_members(entries, header.version, directory); !error.empty())
        return common::failed(std::move(error));
    return directory;
}

common::Result<RffDirectory> read_rff_directory(std::FILE* file) {
    std::uint64_t archive_size = 0;
    if (!os::file_size(file, archive_size) || !os::seek_to(file, 0)) return common::failed(common::last_system_reason());

    std::uint8_t start[rff_header_bytes];
    errno = 0;
    const std::size_t got = std::fread(start, 1, sizeof start, file);
    if (got < sizeof start && std::ferror(file)) return common::failed(common::last_system_reason());
    Header header{};
    if (std::string error = check_header(std::span<const std::uint8_t>(start, got), archive_size, header);
        !error.empty())
        return common::failed(std::move(error));
    if (!os::seek_to(file, header.directory_offset)) return common::failed(common::last_system_reason());

    // The directory is known to end inside the file, but its count is not yet trusted: it is
    // read a piece at a time, and the first member outside the file ends the reading.
    RffDirectory directory{header.version, {}, archive_size};
    const std::uint32_t key = rff_directory_key(header.version, header.directory_offset);
    std::uint64_t done = 0;
    std::vector<std::uint8_t> chunk(
        static_cast<std::size_t>(std::min<std::uint64_t>(header.directory_bytes, rff_directory_chunk_bytes)));
    while (done < header.directory_bytes) {
        const auto piece =
            std::span(chunk).first(static_cast<std::size_t>(std::min<std::uint64_t>(header.directory_bytes - done, chunk.size())));
        if (common::Status failed = os::read_directory_piece(file, piece)) return *failed;
        if (encrypts(header.version)) rff_crypt(piece, key, done);
        if (std::string error = add_members(piece, header.version, directory); !error.empty())
            return common::failed(std::move(error));
        done += piece.size();
    }
    return directory;
}

const RffMember* find_rff_member(const RffDirectory& directory, std::string_view name) {
    for (const RffMember& member : directory.members)
        if (common::same_ignoring_case(member.name, name)) return &member;
    return nullptr;
}

common::Result<ArchiveMember> archive_member(const RffMember& member) {
    if (member.stored_outside()) return common::failed("member " + member.name + " is stored outside the archive");
    return ArchiveMember{member.name, member.offset, member.size, member.encrypted_head};
}

common::Status read_rff_member(std::FILE* archive, const RffMember& member, std::uint64_t position,
                               std::span<std::uint8_t> into) {
    const common::Result<ArchiveMember> readable = archive_member(member);
    if (!readable) return readable.status();
    return read_member_bytes(archive, *readable, position, into);
}

}  // namespace archive
