// GRP archives made by the tests, good and broken: members in, the archive's bytes out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace grp_writer {

struct Member {
    std::string name;      // up to 12 characters; a longer name is cut to 12
    std::string contents;
};

inline void put_little_endian_32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The archive: "KenSilverman", the count, a 16-byte entry per member (its name padded with NUL
// bytes, its size), then the contents in the same order.
inline std::string make_grp(const std::vector<Member>& members) {
    std::string bytes = "KenSilverman";
    bytes.resize(16 + 16 * members.size(), '\0');
    put_little_endian_32(bytes, 12, static_cast<std::uint32_t>(members.size()));
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::size_t entry = 16 + 16 * i;
        bytes.replace(entry, std::min<std::size_t>(members[i].name.size(), 12), members[i].name, 0, 12);
        put_little_endian_32(bytes, entry + 12, static_cast<std::uint32_t>(members[i].contents.size()));
    }
    for (const Member& member : members) bytes += member.contents;
    return bytes;
}

// ---- Breaking an archive ---------------------------------------------------------------------

// The header's member count, whatever the directory holds.
inline std::string with_count(std::string grp, std::uint32_t count) {
    put_little_endian_32(grp, 12, count);
    return grp;
}

// The size that the directory gives member `index`, whatever its contents are.
inline std::string with_member_size(std::string grp, std::size_t index, std::uint32_t size) {
    put_little_endian_32(grp, 16 + 16 * index + 12, size);
    return grp;
}

// The archive's first `length` bytes, as a copy cut short would leave it.
inline std::string cut_to(std::string grp, std::size_t length) {
    grp.resize(length);
    return grp;
}

}  // namespace grp_writer
