/*
 * Reads pieces of archive members, whichever kind of archive they come from. read_member_bytes
 * checks the range, seeks, reads, then has decrypt_member_bytes undo whatever part of the piece
 * falls in the encrypted head.
 */
#include "archive/member.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "os/file_position.h"
#include "archive/grp.h"
#include "archive/rff.h"
#include "common/byte_count.h"

namespace archive {

ArchiveMember archive_member(const GrpMember& member) { return ArchiveMember{member.name, member.offset, member.size, 0}; }

void decrypt_member_bytes(std::span<std::uint8_t> bytes, std::uint64_t position, std::uint32_t encrypted_head) {
    // Also keeps the subtraction below from wrapping. With a head of 256, 100 bytes from position
    // 200 have their first 56 decrypted.
    if (position >= encrypted_head) return;
    const auto encrypted = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), encrypted_head - position));
    // The head of a member is encrypted with key 0, counted from the member's first byte.
    rff_crypt(bytes.first(encrypted), 0, position);
}

common::Status read_member_bytes(std::FILE* archive, const ArchiveMember& member, std::uint64_t position,
                                 std::span<std::uint8_t> into) {
    // Compared by subtraction, since position + into.size() could overflow.
    if (position > member.size || into.size() > member.size - position) {
        // Held at the largest value for the message when the sum would wrap.
        const std::uint64_t needed = into.size() > UINT64_MAX - position ? UINT64_MAX : position + into.size();
        return common::failed("member " + member.name + " holds " + common::byte_count(member.size) +
                              ", fewer than the " + std::to_string(needed) + " needed");
    }
    if (into.empty()) return {};
    if (!os::seek_to(archive, member.offset + position)) return common::failed(common::last_system_reason());
    // Cleared so that an older error is not reported as this read's.
    errno = 0;
    if (std::fread(into.data(), 1, into.size(), archive) != into.size()) {
        if (std::ferror(archive) && errno != 0) return common::failed(common::system_reason(errno));
        return common::failed("ends inside member " + member.name + " (at " +
                              std::to_string(member.offset + position) + ", " + common::byte_count(into.size()) +
                              " to read)");
    }
    // The XOR depends on the place within the member, so `position` must go along.
    decrypt_member_bytes(into, position, member.encrypted_head);
    return {};
}

}  // namespace archive
