#include "archive/grp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "os/file_position.h"
#include "common/byte_count.h"
#include "common/little_endian.h"
#include "common/message_text.h"

namespace archive {

namespace {

using common::byte_count;
using common::little_endian_32;


GrpRead failure(std::string error) { return common::failed(std::move(error)); }

// Checks the archive's first bytes (at least its header, unless the file is shorter) against the
// file's size: the signature, a count that the file could hold, and a directory that ends inside
// the file. Gives where the directory ends, or the reason the archive is refused.
std::string check_header(std::span<const std::uint8_t> bytes, std::uint64_t archive_size, std::uint64_t& directory_end) {
    if (!has_grp_signature(bytes)) return "is not a GRP archive: it does not start with KenSilverman";
    if (bytes.size() < grp_header_bytes || archive_size < grp_header_bytes)
        return "is not a whole GRP archive: it ends inside its header";
    const std::uint32_t count = little_endian_32(bytes.data() + grp_signature_bytes);
    directory_end = grp_directory_end(bytes);
    // Every member takes a directory entry, so a count whose entries alone need more than the
    // whole file is nonsense; it is refused before anything is read or allocated for it.
    if (std::uint64_t{grp_entry_bytes} * count > archive_size)
        return "is not a valid GRP archive: it claims " + std::to_string(count) + " members, more than a file of " +
               byte_count(archive_size) + " can hold";
    if (directory_end > archive_size)
        return "is not a whole GRP archive: its directory of " + std::to_string(count) +
               " members runs past the end of the file (it needs " + byte_count(directory_end) + ", the file has " +
               byte_count(archive_size) + ")";
    return {};
}

// Adds the members of `entries`, whole directory entries in directory order, to the directory;
// `offset` is where the first of them starts and moves past each. Stops with the reason at the
// first member that runs past the end of the archive.
std::string add_members(std::span<const std::uint8_t> entries, GrpDirectory& directory, std::uint64_t& offset) {
    // Room for the entries already read, never for what the count only claims.
    directory.members.reserve(directory.members.size() + entries.size() / grp_entry_bytes);
    for (std::size_t at = 0; at + grp_entry_bytes <= entries.size(); at += grp_entry_bytes) {
        const char* name = reinterpret_cast<const char*>(entries.data() + at);
        const std::size_t name_length =
            static_cast<std::size_t>(std::find(name, name + grp_name_bytes, '\0') - name);
        GrpMember member{std::string(name, name_length), offset, little_endian_32(entries.data() + at + grp_name_bytes)};
        if (offset + member.size > directory.archive_size)
            return "is not a whole GRP archive: member " + member.name + " (" + byte_count(member.size) + " at " +
                   std::to_string(offset) + ") runs past the end of the file (" + byte_count(directory.archive_size) +
                   ")";
        offset += member.size;
        directory.members.push_back(std::move(member));
    }
    return {};
}

}  // namespace

bool has_grp_signature(std::span<const std::uint8_t> start) {
    return start.size() >= grp_signature_bytes &&
           std::memcmp(start.data(), grp_signature, grp_signature_bytes) == 0;
}

std::uint64_t grp_directory_end(std::span<const std::uint8_t> header) {
    if (header.size() < grp_header_bytes || !has_grp_signature(header)) return 0;
    return grp_header_bytes + std::uint64_t{grp_entry_bytes} * little_endian_32(header.data() + grp_signature_bytes);
}

GrpRead parse_grp_directory(std::span<const std::uint8_t> bytes, std::uint64_t archive_size) {
    std::uint64_t directory_end = 0;
    if (std::string error = check_header(bytes, archive_size, directory_end); !error.empty())
        return failure(std::move(error));
    if (bytes.size() < directory_end) return failure("ended while its directory was read");

    GrpDirectory directory;
    directory.archive_size = archive_size;
    std::uint64_t offset = directory_end;
    const auto entries = bytes.subspan(grp_header_bytes, static_cast<std::size_t>(directory_end) - grp_header_bytes);
    if (std::string error = add_members(entries, directory, offset); !error.empty())
        return failure(std::move(error));
    return directory;
}

GrpRead read_grp_directory(std::FILE* file) {
    std::uint64_t archive_size = 0;
    if (!os::file_size(file, archive_size) || !os::seek_to(file, 0)) return failure(common::last_system_reason());

    std::uint8_t header[grp_header_bytes];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    if (got < sizeof header && std::ferror(file)) return failure(common::last_system_reason());
    const std::span<const std::uint8_t> start(header, got);
    std::uint64_t directory_end = 0;
    if (std::string error = check_header(start, archive_size, directory_end); !error.empty())
        return failure(std::move(error));

    // The directory is known to end inside the file, but its count is not yet trusted: it is
    // read a piece at a time, and the first member outside the file ends the reading.
    GrpDirectory directory;
    directory.archive_size = archive_size;
    std::uint64_t offset = directory_end;
    std::uint64_t unread = directory_end - grp_header_bytes;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(unread, grp_directory_chunk_bytes)));
    while (unread > 0) {
        const auto piece = std::span(chunk).first(static_cast<std::size_t>(std::min<std::uint64_t>(unread, chunk.size())));
        if (common::Status failed = os::read_directory_piece(file, piece)) return *failed;
        if (std::string error = add_members(piece, directory, offset); !error.empty())
            return failure(std::move(error));
        unread -= piece.size();
    }
    return directory;
}

const GrpMember* find_grp_member(const GrpDirectory& directory, std::string_view name) {
    if (name.empty()) {
        for (const GrpMember& member : directory.members)
            if (member.name.empty()) return &member;
        return nullptr;
    }
    // The first letter alone tells most members apart: a name is compared whole only where it
    // is of the same length and starts alike.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const char first = lower(name.front());
    for (const GrpMember& member : directory.members)
        if (member.name.size() == name.size() && lower(member.name.front()) == first &&
            common::same_ignoring_case(member.name, name))
            return &member;
    return nullptr;
}

}  // namespace archive
