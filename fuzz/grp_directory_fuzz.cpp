// The GRP directory reader on any file, both from bytes in memory and through a FILE as the
// program opens an archive; both agree. A directory it accepts describes members that lie inside
// the file, one after another from the end of the directory, each found again by its name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "archive/grp.h"
#include "common/message_text.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const archive::GrpRead read = archive::parse_grp_directory(file, size);

    if (size > 0) {
        std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
        FUZZ_CHECK(stream != nullptr);
        const archive::GrpRead from_file = archive::read_grp_directory(stream);
        std::fclose(stream);
        FUZZ_CHECK(from_file.ok() == read.ok());
        if (read.ok()) FUZZ_CHECK(from_file->members.size() == read->members.size());
    }
    if (!read.ok()) return 0;

    FUZZ_CHECK(archive::has_grp_signature(file));
    std::uint64_t next = archive::grp_directory_end(file.first(archive::grp_header_bytes));
    FUZZ_CHECK(next == archive::grp_header_bytes + archive::grp_entry_bytes * read->members.size());
    for (const archive::GrpMember& member : read->members) {
        FUZZ_CHECK(member.name.size() <= archive::grp_name_bytes);
        FUZZ_CHECK(member.offset == next);
        FUZZ_CHECK(member.offset + member.size <= size);
        next = member.offset + member.size;
        const archive::GrpMember* found = archive::find_grp_member(*read, member.name);
        FUZZ_CHECK(found != nullptr && common::same_ignoring_case(found->name, member.name));
    }
    return 0;
}
