// A member of either kind of archive, GRP or RFF, as the code that reads a game file needs it:
// where its bytes lie and how many of its first bytes are stored encrypted. A GRP member never
// is; an RFF member may have its head encrypted (see archive/rff.h). Reading through this shape
// lets a caller treat both archives alike.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "common/failure.h"

namespace archive {

struct GrpMember;

struct ArchiveMember {
    std::string name;                  // as the archive's directory spells it ("BLOOD.PAL")
    std::uint64_t offset = 0;          // where its bytes start in the archive
    std::uint64_t size = 0;
    std::uint32_t encrypted_head = 0;  // how many of its first bytes are encrypted with key 0
};

ArchiveMember archive_member(const GrpMember& member);

// Decrypts, in place, `bytes` of a member taken from `position` within it (0 for its first
// byte), of which the first `encrypted_head` bytes are stored encrypted: the bytes at or past
// that point are left as they are, so any piece of a member may be given.
void decrypt_member_bytes(std::span<std::uint8_t> bytes, std::uint64_t position, std::uint32_t encrypted_head);

// Reads `into.size()` bytes of the member from `position` within it, decrypted, from its
// archive open for binary reading. Refuses a piece that does not lie inside the member ("member
// BLOOD.PAL holds 768 bytes, fewer than the 800 needed"), and says when the archive ends before
// the member does or the system cannot read it. The failure names no file: the caller names the
// archive.
common::Status read_member_bytes(std::FILE* archive, const ArchiveMember& member, std::uint64_t position,
                                 std::span<std::uint8_t> into);

}  // namespace archive
