#include "archive/grp.h"

#include "archive/file_position.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace archive {

namespace {

std::uint32_t little_endian_32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

GrpRead failure(std::string error) {
    GrpRead read;
    read.error = std::move(error);
    return read;
}

std::string bytes_text(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Reads exactly `bytes.size()` bytes; the reason in plain words when it cannot.
std::string read_exactly(std::FILE* file, std::span<std::uint8_t> bytes) {
    errno = 0;
    if (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) return {};
    if (std::ferror(file) && errno != 0) return std::strerror(errno);
    return "ended while its directory was read";
}

}  // namespace

bool has_grp_signature(std::span<const std::uint8_t> start) {
    return start.size() >= grp_signature_bytes &&
           std::memcmp(start.data(), grp_signature, grp_signature_bytes) == 0;
}

std::uint64_t grp_directory_end(std::span<const std::uint8_t> header) {
    if (header.size() < grp_header_bytes || !has_grp_signature(header)) return 0;
    return grp_header_bytes + std::uint64_t{grp_entry_bytes} * little_endian_32(header.data() + 12);
}

GrpRead parse_grp_directory(std::span<const std::uint8_t> bytes, std::uint64_t archive_size) {
    if (!has_grp_signature(bytes)) return failure("is not a GRP archive: it does not start with KenSilverman");
    if (bytes.size() < grp_header_bytes || archive_size < grp_header_bytes)
        return failure("is not a whole GRP archive: it ends inside its header");

    const std::uint32_t count = little_endian_32(bytes.data() + 12);
    const std::uint64_t directory_end = grp_directory_end(bytes);
    // Every member takes a directory entry, so a count whose entries alone need more than the
    // whole file is nonsense; it is refused before anything is allocated for it.
    if (std::uint64_t{grp_entry_bytes} * count > archive_size)
        return failure("is not a valid GRP archive: it claims " + std::to_string(count) +
                       " members, more than a file of " + bytes_text(archive_size) + " can hold");
    if (directory_end > archive_size)
        return failure("is not a whole GRP archive: its directory of " + std::to_string(count) +
                       " members runs past the end of the file (it needs " + bytes_text(directory_end) +
                       ", the file has " + bytes_text(archive_size) + ")");
    if (bytes.size() < directory_end) return failure("ended while its directory was read");

    GrpRead read;
    read.directory.archive_size = archive_size;
    read.directory.members.reserve(count);
    std::uint64_t offset = directory_end;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = bytes.data() + grp_header_bytes + std::size_t{grp_entry_bytes} * i;
        const char* name = reinterpret_cast<const char*>(entry);
        const std::size_t name_length = static_cast<std::size_t>(
            std::find(name, name + grp_name_bytes, '\0') - name);
        GrpMember member{std::string(name, name_length), offset, little_endian_32(entry + grp_name_bytes)};
        if (offset + member.size > archive_size)
            return failure("is not a whole GRP archive: member " + member.name + " (" + bytes_text(member.size) +
                           " at " + std::to_string(offset) + ") runs past the end of the file (" +
                           bytes_text(archive_size) + ")");
        offset += member.size;
        read.directory.members.push_back(std::move(member));
    }
    return read;
}

GrpRead read_grp_directory(std::FILE* file) {
    std::uint64_t archive_size = 0;
    if (!file_size(file, archive_size) || !seek_to(file, 0)) return failure(std::strerror(errno));

    std::uint8_t header[grp_header_bytes];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    if (got < sizeof header && std::ferror(file)) return failure(std::strerror(errno));
    const std::span<const std::uint8_t> start(header, got);
    if (got < sizeof header) return parse_grp_directory(start, archive_size);

    // The directory's size is checked against the file's before it is read.
    const std::uint64_t directory_end = grp_directory_end(start);
    if (directory_end == 0 || directory_end > archive_size) return parse_grp_directory(start, archive_size);

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(directory_end));
    std::memcpy(bytes.data(), header, sizeof header);
    if (std::string error = read_exactly(file, std::span(bytes).subspan(sizeof header)); !error.empty())
        return failure(std::move(error));
    return parse_grp_directory(bytes, archive_size);
}

const GrpMember* find_grp_member(const GrpDirectory& directory, std::string_view name) {
    for (const GrpMember& member : directory.members)
        if (same_dos_name(member.name, name)) return &member;
    return nullptr;
}

bool same_dos_name(std::string_view first, std::string_view second) {
    if (first.size() != second.size()) return false;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (lower(first[i]) != lower(second[i])) return false;
    return true;
}

}  // namespace archive
