// The RFF directory reader on any file, both from bytes in memory and through a FILE as the
// program opens an archive; both agree. A directory it accepts is the file's own directory
// decrypted, its members held in the archive lie inside the file, each is found again by its
// name, and a member's bytes read back are the file's with the head's encryption undone, whole
// or in two pieces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "archive/rff.h"
#include "common/little_endian.h"
#include "common/message_text.h"
#include "fuzz_check.h"

namespace {

// A member's bytes as the file holds them, each of its head's bytes XORed with the key-0 mask,
// worked out here from the format rather than by the reader's own function.
std::vector<std::uint8_t> plain_bytes(const std::uint8_t* data, const archive::RffMember& member) {
    std::vector<std::uint8_t> bytes(data + member.offset, data + member.offset + member.size);
    for (std::uint32_t k = 0; k < member.encrypted_head; ++k) bytes[k] ^= static_cast<std::uint8_t>((k & 0xFFFF) >> 1);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const common::Result<archive::RffDirectory> read = archive::parse_rff_directory(file, size);

    std::FILE* stream = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : nullptr;
    FUZZ_CHECK(size == 0 || stream != nullptr);
    if (stream != nullptr) {
        const common::Result<archive::RffDirectory> from_file = archive::read_rff_directory(stream);
        FUZZ_CHECK(from_file.ok() == read.ok());
        if (read.ok()) {
            FUZZ_CHECK(from_file->members.size() == read->members.size());
            for (std::size_t i = 0; i < read->members.size(); ++i) {
                FUZZ_CHECK(from_file->members[i].name == read->members[i].name);
                FUZZ_CHECK(from_file->members[i].offset == read->members[i].offset);
                FUZZ_CHECK(from_file->members[i].size == read->members[i].size);
                FUZZ_CHECK(from_file->members[i].flags == read->members[i].flags);
            }
        } else {
            FUZZ_CHECK(from_file.failure().reason == read.failure().reason);
        }
    }
    if (!read.ok()) {
        if (stream != nullptr) std::fclose(stream);
        return 0;
    }

    FUZZ_CHECK(archive::has_rff_signature(file));
    const archive::RffDirectory& directory = *read;
    const std::uint32_t directory_offset = common::little_endian_32(data + 8);
    const bool encrypted = (directory.version & 0xFF00) == 0x0300;
    const std::uint32_t key = archive::rff_directory_key(directory.version, directory_offset);
    std::size_t bytes_read = 0;
    for (std::size_t i = 0; i < directory.members.size(); ++i) {
        const archive::RffMember& member = directory.members[i];
        // The entry as the file holds it, decrypted on its own, says what the reader found.
        std::uint8_t entry[archive::rff_entry_bytes];
        std::copy_n(data + directory_offset + archive::rff_entry_bytes * i, sizeof entry, entry);
        if (encrypted) archive::rff_crypt(entry, key, archive::rff_entry_bytes * i);
        FUZZ_CHECK(common::little_endian_32(entry + 20) == member.size);
        FUZZ_CHECK(entry[32] == member.flags);

        FUZZ_CHECK(member.name.size() <= archive::rff_name_bytes + 1 + archive::rff_type_bytes);
        FUZZ_CHECK(member.encrypted_head <= std::min<std::uint32_t>(member.size, archive::rff_encrypted_head_limit));
        FUZZ_CHECK(member.encrypted_head == 0 || (encrypted && (member.flags & archive::rff_flag_encrypted) != 0));
        const archive::RffMember* found = archive::find_rff_member(directory, member.name);
        FUZZ_CHECK(found != nullptr && common::same_ignoring_case(found->name, member.name));
        if (member.stored_outside()) {
            std::uint8_t byte[1];
            FUZZ_CHECK(archive::read_rff_member(stream, member, 0, std::span(byte).first(0)).has_value());
            continue;
        }
        FUZZ_CHECK(member.offset + member.size <= size);

        // Members' bytes read back, while the total stays small.
        if (bytes_read + member.size > 1 << 16) continue;
        bytes_read += member.size;
        const std::vector<std::uint8_t> expected = plain_bytes(data, member);
        std::vector<std::uint8_t> whole(member.size);
        FUZZ_CHECK(!archive::read_rff_member(stream, member, 0, whole));
        FUZZ_CHECK(whole == expected);
        const std::size_t split = member.size / 3;
        std::vector<std::uint8_t> pieces(member.size);
        FUZZ_CHECK(!archive::read_rff_member(stream, member, split, std::span(pieces).subspan(split)));
        FUZZ_CHECK(!archive::read_rff_member(stream, member, 0, std::span(pieces).first(split)));
        FUZZ_CHECK(pieces == expected);
        std::uint8_t past_the_end[1];
        FUZZ_CHECK(archive::read_rff_member(stream, member, member.size, past_the_end).has_value());
    }
    std::fclose(stream);
    return 0;
}
