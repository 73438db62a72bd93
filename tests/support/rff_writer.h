// RFF archives made by the tests, good and broken: members in, the archive's bytes out. The
// encryption is written out here again, from the format's description, so that a fault in the
// reader's own shows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rff_writer {

struct Member {
    std::string name;      // up to 8 characters
    std::string type;      // up to 3 characters
    std::string contents;
    std::uint8_t flags = 0;  // 0x10 encrypts the head (in versions 0x03xx), 0x02 marks it stored outside
    std::int32_t id = 0;
    std::uint32_t time = 0;
    // What the directory says instead of the truth, for broken archives.
    std::optional<std::uint32_t> stated_offset{};
    std::optional<std::uint32_t> stated_size{};
};

inline void put_little_endian_16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

inline void put_little_endian_32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The running XOR: the byte k places into the run is XORed with ((key + k) & 0xFFFF) >> 1.
inline void xor_run(std::string& bytes, std::size_t from, std::size_t length, std::uint32_t key) {
    for (std::size_t k = 0; k < length; ++k) {
        const std::uint32_t mask = ((key + static_cast<std::uint32_t>(k)) & 0xFFFF) >> 1;
        bytes[from + k] = static_cast<char>(static_cast<unsigned char>(bytes[from + k]) ^ (mask & 0xFF));
    }
}

inline bool encrypting(std::uint16_t version) { return version >> 8 == 3; }

// Where the members' contents start: right after the header.
inline constexpr std::size_t first_member_at = 32;

// The archive as Blood's are laid out: the 32-byte header, the members' contents one after
// another, then the directory of 48-byte entries. In versions 0x0300 and 0x0301 the directory is
// encrypted with key offset + (version & 0xFF) x offset, and each member with flag 0x10 has its
// first min(size, 256) bytes encrypted with key 0.
inline std::string make_rff(std::uint16_t version, const std::vector<Member>& members) {
    std::string bytes(first_member_at, '\0');
    bytes.replace(0, 4, "RFF\x1A");
    put_little_endian_16(bytes, 4, version);
    std::vector<std::uint32_t> offsets;
    for (const Member& member : members) {
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes += member.contents;
        if (encrypting(version) && (member.flags & 0x10) != 0)
            xor_run(bytes, offsets.back(), std::min<std::size_t>(member.contents.size(), 256), 0);
    }
    const auto directory = static_cast<std::uint32_t>(bytes.size());
    put_little_endian_32(bytes, 8, directory);
    put_little_endian_32(bytes, 12, static_cast<std::uint32_t>(members.size()));
    bytes.resize(bytes.size() + 48 * members.size(), '\0');
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& member = members[i];
        const std::size_t entry = directory + 48 * i;
        put_little_endian_32(bytes, entry + 16, member.stated_offset.value_or(offsets[i]));
        put_little_endian_32(bytes, entry + 20,
                             member.stated_size.value_or(static_cast<std::uint32_t>(member.contents.size())));
        put_little_endian_32(bytes, entry + 24, static_cast<std::uint32_t>(member.contents.size()));
        put_little_endian_32(bytes, entry + 28, member.time);
        bytes[entry + 32] = static_cast<char>(member.flags);
        bytes.replace(entry + 33, std::min<std::size_t>(member.type.size(), 3), member.type, 0, 3);
        bytes.replace(entry + 36, std::min<std::size_t>(member.name.size(), 8), member.name, 0, 8);
        put_little_endian_32(bytes, entry + 44, static_cast<std::uint32_t>(member.id));
    }
    if (encrypting(version)) xor_run(bytes, directory, 48 * members.size(), directory + (version & 0xFF) * directory);
    return bytes;
}

// ---- Breaking an archive ---------------------------------------------------------------------

inline std::string with_count(std::string rff, std::uint32_t count) {
    put_little_endian_32(rff, 12, count);
    return rff;
}

inline std::string with_directory_offset(std::string rff, std::uint32_t offset) {
    put_little_endian_32(rff, 8, offset);
    return rff;
}

inline std::string with_version(std::string rff, std::uint16_t version) {
    put_little_endian_16(rff, 4, version);
    return rff;
}

// The archive's first `length` bytes, as a copy cut short would leave it.
inline std::string cut_to(std::string rff, std::size_t length) {
    rff.resize(length);
    return rff;
}

}  // namespace rff_writer
