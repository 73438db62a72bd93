// The ZIP reader on any file: its end records and central directory, from bytes in memory and
// through a FILE as the program opens an archive (both agree), then every member it accepts read
// whole: its local header checked, its bytes inflated and their CRC-32 checked. A directory it
// accepts describes members that lie before the directory, each found again by its name; a
// member it reads has exactly the size and CRC-32 the directory gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "archive/zip.h"
#include "common/message_text.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const common::Result<archive::ZipDirectory> read = archive::parse_zip_directory(file);

    if (size > 0) {
        std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
        FUZZ_CHECK(stream != nullptr);
        const common::Result<archive::ZipDirectory> from_file = archive::read_zip_directory(stream);
        std::fclose(stream);
        FUZZ_CHECK(from_file.ok() == read.ok());
        if (read.ok()) FUZZ_CHECK(from_file->members.size() == read->members.size());
    }
    if (!read.ok()) return 0;

    FUZZ_CHECK(read->directory_offset <= size);
    const archive::ZipBytesAt bytes = archive::zip_memory_reader(file);
    // Deflate can make much of little; the fuzzer's inputs are kept to what a test run affords.
    constexpr std::uint64_t limit = std::uint64_t{16} << 20;
    for (const archive::ZipMember& member : read->members) {
        FUZZ_CHECK(member.header_offset + archive::zip_local_header_bytes + member.packed_size <= read->directory_offset);
        const archive::ZipMember* found = archive::find_zip_member(*read, member.name);
        FUZZ_CHECK(member.is_folder() || member.name.find('/') != std::string::npos || found != nullptr);
        const common::Result<std::vector<std::uint8_t>> contents =
            archive::read_zip_member(bytes, member, read->directory_offset, limit);
        if (!contents) {
            FUZZ_CHECK(!contents.failure().reason.empty());
            continue;
        }
        FUZZ_CHECK(contents->size() == member.size);
        FUZZ_CHECK(archive::zip_crc32(*contents) == member.crc32);
        FUZZ_CHECK(archive::unreadable_member_reason(member).empty());
    }
    return 0;
}
