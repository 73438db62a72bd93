// The GRP directory reader on good and broken archives, from bytes in memory and from a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/grp.h"
#include "support/failure_text.h"
#include "support/grp_writer.h"
#include "support/temporary_file.h"

using grp_writer::Member;
using grp_writer::make_grp;

namespace {

// The span only borrows the string's storage, so the string has to outlive it. A literal passed
// straight in makes a temporary that lasts to the end of the full expression, which is enough for
// a nested call but not for a span kept in a variable.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The directory read from a real file holding `grp`, as the program reads it; `read_up_to` is
// where in the file the reading stopped.
archive::GrpRead read_from_file(const std::string& grp, long* read_up_to = nullptr) {
    std::FILE* file = temporary_file();
    if (file == nullptr) return common::failed("no temporary file");
    std::fwrite(grp.data(), 1, grp.size(), file);
    // A stream may not go from writing to reading without a flush or a seek between them. The
    // position stays at the end of the data, so the reader has to find the start of the archive by
    // itself.
    std::fflush(file);
    archive::GrpRead read = archive::read_grp_directory(file);
    // Taken before the close, since the stream can't be asked afterwards.
    if (read_up_to != nullptr) *read_up_to = std::ftell(file);
    std::fclose(file);
    return read;
}

// The header takes 16 bytes and each entry 16 more, so the contents start at 16 + 3 * 16 = 64. The
// empty member takes no room: it and PALETTE.DAT both start at 364, and the archive ends at 1164.
const std::string three_members = make_grp({{"LOOKUP.DAT", std::string(300, 'l')},
                                            {"EMPTY.DAT", ""},
                                            {"PALETTE.DAT", std::string(800, 'p')}});

}  // namespace

TEST(GrpDirectory, GoodArchives) {
    struct Expected { const char* name; std::uint64_t offset; std::uint32_t size; };
    const struct {
        const char* what;
        std::string grp;
        std::vector<Expected> members;
    } cases[] = {
        {"no members", make_grp({}), {}},
        {"members one after another, an empty one among them", three_members,
         {{"LOOKUP.DAT", 64, 300}, {"EMPTY.DAT", 364, 0}, {"PALETTE.DAT", 364, 800}}},
        {"a 12-byte name has no NUL before its size", make_grp({{"ABCDEFGH.DAT", "xyz"}}),
         {{"ABCDEFGH.DAT", 32, 3}}},
        {"what follows the NUL of a name is padding",
         make_grp({{std::string("A.DAT\0junk!!", 12), "x"}}), {{"A.DAT", 32, 1}}},
        {"bytes after the last member", make_grp({{"A", "abc"}}) + "trailing", {{"A", 32, 3}}},
    };
    // Each archive goes through both ways in, memory and file, against the same expectations, so
    // the two can't drift apart.
    for (const auto& c : cases) {
        for (const bool from_file : {false, true}) {
            const archive::GrpRead read =
                from_file ? read_from_file(c.grp) : archive::parse_grp_directory(bytes_of(c.grp), c.grp.size());
            // An ASSERT, because the lines below look inside the result, which holds a directory
            // only on success. The member count is asserted too, before it is used for indexing.
            ASSERT_TRUE(read.ok()) << c.what << ": " << reason_of(read);
            // The size is that of the whole archive, not the end of the last member: with
            // "trailing" appended the last member ends at 35, but 43 is expected.
            EXPECT_EQ(read->archive_size, c.grp.size()) << c.what;
            ASSERT_EQ(read->members.size(), c.members.size()) << c.what;
            for (std::size_t i = 0; i < c.members.size(); ++i) {
                const archive::GrpMember& member = read->members[i];
                EXPECT_EQ(member.name, c.members[i].name) << c.what;
                EXPECT_EQ(member.offset, c.members[i].offset) << c.what << " " << member.name;
                EXPECT_EQ(member.size, c.members[i].size) << c.what << " " << member.name;
            }
        }
    }
}

// The cases go from the signature to the count, the directory and then the members, each with the
// full text expected. A count of 8 shows where two messages part: 8 entries take 128 bytes, less
// than the file's 132, and only the 16-byte header brings them to 144, so the directory is
// reported as cut short instead of the count as impossible. In the last case 364 + 4294967280
// would wrap to 348 in 32 bits and seem to fit in 1164 bytes, so the end of a member needs 64-bit
// arithmetic.
TEST(GrpDirectory, BrokenArchives) {
    const std::string one = make_grp({{"LOOKUP.DAT", std::string(100, 'l')}});  // 132 bytes
    const struct {
        const char* what;
        std::string grp;
        std::string error;
    } cases[] = {
        {"empty file", "", "is not a GRP archive: it does not start with KenSilverman"},
        {"signature cut short", "KenSilverma", "is not a GRP archive: it does not start with KenSilverman"},
        {"signature in another case", "kensilverman" + one.substr(12),
         "is not a GRP archive: it does not start with KenSilverman"},
        {"another kind of file", std::string("RIFF\0\0\0\0PAL data", 16),
         "is not a GRP archive: it does not start with KenSilverman"},
        {"header cut inside the count", one.substr(0, 14), "is not a whole GRP archive: it ends inside its header"},
        {"a count no file of this size could hold", grp_writer::with_count(one, 0xFFFFFFFF),
         "is not a valid GRP archive: it claims 4294967295 members, more than a file of 132 bytes can hold"},
        {"a count larger than the entries there", grp_writer::with_count(one, 8),
         "is not a whole GRP archive: its directory of 8 members runs past the end of the file "
         "(it needs 144 bytes, the file has 132 bytes)"},
        {"directory cut short", grp_writer::cut_to(three_members, 60),
         "is not a whole GRP archive: its directory of 3 members runs past the end of the file "
         "(it needs 64 bytes, the file has 60 bytes)"},
        {"last member cut short", grp_writer::cut_to(one, 131),
         "is not a whole GRP archive: member LOOKUP.DAT (100 bytes at 32) runs past the end of the file (131 bytes)"},
        {"a member whose size runs past the end", grp_writer::with_member_size(three_members, 1, 0xFFFFFFF0),
         "is not a whole GRP archive: member EMPTY.DAT (4294967280 bytes at 364) runs past the end of the file "
         "(1164 bytes)"},
    };
    for (const auto& c : cases) {
        const archive::GrpRead parsed = archive::parse_grp_directory(bytes_of(c.grp), c.grp.size());
        EXPECT_EQ(reason_of(parsed), c.error) << c.what;
        EXPECT_EQ(reason_of(read_from_file(c.grp)), c.error) << c.what;
    }
}

TEST(GrpDirectory, ADirectoryIsReadAPieceAtATimeAndTheFirstBadEntryEndsIt) {
    // A count that the file could hold is still not trusted: entries past the real ones are
    // whatever bytes follow, and the first member they put outside the file ends the reading.
    constexpr std::uint32_t claimed = 200000;
    // The expected positions below take a piece as 65536 bytes, which is 4096 entries of 16 bytes.
    constexpr std::size_t entries_per_piece = archive::grp_directory_chunk_bytes / archive::grp_entry_bytes;
    const auto with_garbage_after = [](std::size_t good_entries) {
        // The good members are empty, so they add no contents and leave the running offset where
        // the claimed directory ends.
        std::string grp = grp_writer::with_count(make_grp(std::vector<Member>(good_entries, Member{"E", ""})), claimed);
        // Exactly the size of the claimed directory, 16 + 16 * 200000 = 3200016 bytes, so the
        // count and the directory pass their checks and the reading gets as far as the entries.
        grp.resize(16 + 16 * std::size_t{claimed}, '\xFF');
        return grp;
    };
    const struct {
        const char* what;
        std::string grp;
        long read_up_to;
    } cases[] = {
        {"the first entry is bad", with_garbage_after(0), 16 + 65536},
        {"a bad entry in the second piece", with_garbage_after(entries_per_piece + 404), 16 + 2 * 65536},
    };
    for (const auto& c : cases) {
        // An entry of 0xFF bytes has a 12-byte name without a NUL and a size of 4294967295. Its
        // offset equals the file size, as the claimed directory fills the file and the good
        // members before it are empty.
        const std::string expected = "is not a whole GRP archive: member " + std::string(12, '\xFF') +
                                     " (4294967295 bytes at " + std::to_string(c.grp.size()) +
                                     ") runs past the end of the file (" + std::to_string(c.grp.size()) + " bytes)";
        long read_up_to = 0;
        EXPECT_EQ(reason_of(read_from_file(c.grp, &read_up_to)), expected) << c.what;
        // The reading stops at the end of the piece that holds the bad entry. With 4096 + 404 good
        // entries, that is the second piece: 16 + 2 * 65536 = 131088, far short of 3200016.
        EXPECT_EQ(read_up_to, c.read_up_to) << c.what;
        EXPECT_EQ(reason_of(archive::parse_grp_directory(bytes_of(c.grp), c.grp.size())), expected) << c.what;
    }

    // A directory of several pieces, and one that ends inside its last piece, are read whole.
    for (const std::size_t count : {2 * entries_per_piece, 2 * entries_per_piece + 3}) {
        std::vector<Member> members;
        // Sizes run 0, 1, 2 and over again, so an offset that was not carried from one piece to
        // the next would show.
        for (std::size_t i = 0; i < count; ++i) members.push_back({"M" + std::to_string(i), std::string(i % 3, 'x')});
        const std::string grp = make_grp(members);
        long read_up_to = 0;
        const archive::GrpRead read = read_from_file(grp, &read_up_to);
        ASSERT_TRUE(read.ok()) << count << ": " << reason_of(read);
        // The last piece is cut to what is left of the directory: 8195 entries end at 131136, and
        // none of the contents after them are read.
        EXPECT_EQ(read_up_to, static_cast<long>(16 + 16 * count)) << count;
        ASSERT_EQ(read->members.size(), count);
        std::uint64_t offset = 16 + 16 * count;
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(read->members[i].name, members[i].name);
            ASSERT_EQ(read->members[i].offset, offset) << members[i].name;
            offset += members[i].contents.size();
        }
    }
}

TEST(GrpDirectory, DirectoryBytesShorterThanTheFileSays) {
    // The caller read fewer bytes than the directory takes, though the file is long enough.
    const archive::GrpRead read = archive::parse_grp_directory(bytes_of(three_members).first(40), three_members.size());
    // Those 40 bytes end halfway through the second entry, while the directory needs 64. The size
    // given for the file, 1164, must not stand in for the bytes really handed over.
    EXPECT_FALSE(read.ok());
}

TEST(GrpDirectory, DirectoryEnd) {
    EXPECT_EQ(archive::grp_directory_end(bytes_of(three_members)), 64u);
    // The end is worked out from the count alone, without regard to the file's size. This one is 2
    // to the power 36, whose low 32 bits are all zero, so a 32-bit result would look like the 0
    // given for no header.
    EXPECT_EQ(archive::grp_directory_end(bytes_of(grp_writer::with_count(three_members, 0xFFFFFFFF))),
              16 + 16 * std::uint64_t{0xFFFFFFFF});
    // Zero means there is no usable header: here the count is missing, and below the signature is
    // wrong though the count is there.
    EXPECT_EQ(archive::grp_directory_end(bytes_of("KenSilverman")), 0u);
    EXPECT_EQ(archive::grp_directory_end(bytes_of("NotSilverman" + three_members.substr(12))), 0u);
}

TEST(GrpDirectory, MembersAreFoundIgnoringCaseAndTheFirstOfOneNameCounts) {
    const std::string grp = make_grp({{"lookup.dat", "first"}, {"LOOKUP.DAT", "second"}, {"TILES000.ART", "t"}});
    const archive::GrpRead read = archive::parse_grp_directory(bytes_of(grp), grp.size());
    ASSERT_TRUE(read.ok());
    // The contents start at 16 + 3 * 16 = 64, so the two lookup members lie at 64 and 69 and the
    // third at 75. Names have to match in full: one letter less or a space more finds nothing.
    const struct { const char* name; const char* found; std::uint64_t offset; } cases[] = {
        {"LOOKUP.DAT", "lookup.dat", 64}, {"Lookup.Dat", "lookup.dat", 64}, {"tiles000.art", "TILES000.ART", 75},
        {"LOOKUP.DA", nullptr, 0}, {"LOOKUP.DAT ", nullptr, 0}, {"PALETTE.DAT", nullptr, 0}, {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        const archive::GrpMember* member = archive::find_grp_member(*read, c.name);
        if (c.found == nullptr) {
            EXPECT_EQ(member, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(member, nullptr) << c.name;
        EXPECT_EQ(member->name, c.found) << c.name;
        // The offset confirms which of the two equal names was taken: 64 is the first, 69 would be
        // the second.
        EXPECT_EQ(member->offset, c.offset) << c.name;
    }
}

