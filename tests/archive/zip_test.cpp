// The ZIP reader on good and broken archives: the directory, members found by name, and every
// member's bytes read whole, inflated and checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/zip.h"
#include "support/failure_text.h"
#include "support/temporary_file.h"
#include "support/zip_writer.h"

using zip_writer::make_zip;
using zip_writer::Member;

namespace {

// The span points into the string without copying it, so the string has to outlive every use of
// the span. A temporary such as `bytes_of(make_zip({}))` lasts to the end of the full expression,
// long enough for the call that takes it. The length is the string's own, so NUL bytes inside an
// archive count, and a literal such as "PK" gives 2 bytes without its terminator.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Pads to eight upper-case digits, as the expected messages spell a CRC-32. The text takes 2 + 8
// characters and a NUL, 11 of the 12 bytes.
std::string hex(std::uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Far above the sizes these archives state, which stay below 2^32, so a refusal in a test that
// passes it has some cause other than the limit.
constexpr std::uint64_t no_limit = UINT64_MAX / 2;

// The member `name` of the archive, read whole, as text; or the failure's reason after "!".
std::string member_text(const std::string& zip, const std::string& name) {
    // Parse, find and read run in this order because the later calls need the parsed directory:
    // the member pointer comes from it, and so does the offset at which member data must have
    // ended. A failure at any of the three steps comes back as text, so one string comparison
    // covers both success and refusal.
    const common::Result<archive::ZipDirectory> directory = archive::parse_zip_directory(bytes_of(zip));
    if (!directory) return "!" + directory.failure().reason;
    const archive::ZipMember* member = archive::find_zip_member(*directory, name);
    // This reason is the helper's own wording, which keeps a name that was not found apart from
    // the reasons the reader gives.
    if (member == nullptr) return "!no " + name;
    const common::Result<std::vector<std::uint8_t>> bytes =
        archive::read_zip_member(archive::zip_memory_reader(bytes_of(zip)), *member, directory->directory_offset, no_limit);
    if (!bytes) return "!" + bytes.failure().reason;
    return std::string(bytes->begin(), bytes->end());
}

const std::string palette(768, 'p');
// 10000 bytes in two long runs, which deflate packs very small. Tests below state sizes just
// around it: 9000 and 9999 are too few, 20000 too many.
const std::string lookup = std::string(8000, '\x11') + std::string(2000, 'x');

}  // namespace

// The comment that holds "PK\x05\x06" matters to a reader that looks for the end record from the
// back of the file: it meets the false signature first and has to reject it and go on to the real
// one.
TEST(ZipArchive, MembersOfEveryShapeReadBack) {
    const struct {
        const char* what;
        // Filled by position: name, contents, whether to deflate, whether to use a data
        // descriptor, flag bits, method number (-1 leaves the ordinary one), then the two extra
        // fields. Extra fields with zero bytes in them are built with an explicit length, since a
        // plain literal would end at its first NUL.
        Member member;
        zip_writer::Options options;
    } cases[] = {
        {"stored", {"LOOKUP.DAT", lookup}, {}},
        {"deflated", {"LOOKUP.DAT", lookup, true}, {}},
        {"deflated with a data descriptor", {"LOOKUP.DAT", lookup, true, true}, {}},
        {"extra fields that differ between the headers",
         {"LOOKUP.DAT", lookup, true, false, 0, -1, std::string("UT\x05\x00\x01\x00\x00\x00\x00", 9), std::string("ux\x00\x00", 4)},
         {}},
        {"a comment holding the end record's signature", {"LOOKUP.DAT", lookup}, {"PK\x05\x06 comment"}},
        {"ZIP64 end records", {"LOOKUP.DAT", lookup, true}, {"", true}},
        {"an empty member", {"LOOKUP.DAT", ""}, {}},
        {"an empty deflated member", {"LOOKUP.DAT", "", true}, {}},
    };
    for (const auto& c : cases) {
        // PALETTE.DAT goes first so that the member under test starts at an offset other than 0,
        // and both are read back to show that neither disturbs the other.
        const std::string zip = make_zip({{"PALETTE.DAT", palette, true}, c.member}, c.options);
        // Asked for in lower case although stored in upper case, so each shape also passes through
        // the match that ignores case.
        EXPECT_EQ(member_text(zip, "lookup.dat"), c.member.contents) << c.what;
        EXPECT_EQ(member_text(zip, "PALETTE.DAT"), palette) << c.what;
    }
}

TEST(ZipArchive, SizesAndOffsetInTheZip64ExtraField) {
    Member member{"PALETTE.DAT", palette, true};
    std::string zip = make_zip({{"FIRST.TXT", "first"}, member});
    // Central entry 2 gets 0xFFFFFFFF for both sizes and its offset, and the real numbers in its
    // ZIP64 extra field, as a writer of a large archive leaves them.
    const std::string deflated = zip_writer::deflated(palette);
    // The first member takes a 30-byte local header, the 9 letters of FIRST.TXT and its 5 stored
    // bytes, so the second local header is at 44.
    const std::size_t second_local = 30 + 9 + 5;
    // The order is that of the ZIP64 field: full size, packed size, then local header offset.
    member.central_extra = zip_writer::zip64_extra(palette.size(), deflated.size(), second_local);
    zip = make_zip({{"FIRST.TXT", "first"}, member});
    // A central entry has 46 fixed bytes before its name. The first has a 9-letter name and
    // nothing after it, so the second starts 55 bytes into the directory.
    const std::size_t second_entry = zip_writer::directory_at(zip) + 46 + 9;
    // Bytes 20, 24 and 42 of a central entry are the packed size, the full size and the local
    // header offset. 0xFFFFFFFF in one of them sends the reader to the ZIP64 field for the real
    // number.
    for (std::size_t field : {20u, 24u, 42u}) zip_writer::set_32(zip, second_entry + field, 0xFFFFFFFF);
    EXPECT_EQ(member_text(zip, "PALETTE.DAT"), palette);

    // Without the extra field, the same numbers cannot be read.
    std::string bare = make_zip({{"FIRST.TXT", "first"}, {"PALETTE.DAT", palette, true}});
    // `second_entry` still fits this archive, because the extra field sat in the second central
    // entry, after the point where that entry starts.
    zip_writer::set_32(bare, second_entry + 20, 0xFFFFFFFF);
    EXPECT_EQ(member_text(bare, "PALETTE.DAT"),
              "!is not a valid ZIP archive: member PALETTE.DAT has sizes of 0xFFFFFFFF and no ZIP64 extra field to "
              "give them");
}

TEST(ZipArchive, MembersAreFoundInAnyCaseAtTheTopOrOneFolderDown) {
    const std::string zip = make_zip({{"mymod/", ""},
                                      {"mymod/palette.dat", "in the folder"},
                                      {"a/b/LOOKUP.DAT", "two folders down"},
                                      {"mymod/lookup.dat", "one folder down"},
                                      {"Palette.Dat", "at the top"},
                                      {"/TABLES.DAT", "an absolute name"}});
    // The member at the top wins although the one in the folder comes earlier in the archive, so
    // the choice goes by depth before order.
    EXPECT_EQ(member_text(zip, "PALETTE.DAT"), "at the top");
    // The earlier a/b/LOOKUP.DAT is passed over, since two folders down is too deep to count.
    EXPECT_EQ(member_text(zip, "LOOKUP.DAT"), "one folder down");
    // A leading slash makes the name neither a top-level one nor one inside a named folder.
    EXPECT_EQ(member_text(zip, "TABLES.DAT"), "!no TABLES.DAT");
    // The entry "mymod/" stands for the folder itself and must not answer to the bare name.
    EXPECT_EQ(member_text(zip, "mymod"), "!no mymod");
}

TEST(ZipArchive, BrokenArchivesAreRefusedWithTheNumbers) {
    const std::string good = make_zip({{"PALETTE.DAT", palette}, {"LOOKUP.DAT", lookup, true}});
    const std::size_t directory = zip_writer::directory_at(good);
    // 46 fixed bytes and the 11 letters of PALETTE.DAT come first. With 46 + 10 for LOOKUP.DAT the
    // directory is the 113 bytes that the messages quote.
    const std::size_t second_entry = directory + 46 + 11;
    // Overwrites bytes without changing the length, so offsets worked out on `good` hold in the
    // copy. A plain literal stops at its first NUL: "\xFF\x00" writes the single byte 0xFF, which
    // makes a name length of 10 into 255 because the high byte is 0 already. Where the zero itself
    // has to be written, the case gives a length.
    const auto patched = [&](std::size_t at, std::string bytes) {
        std::string zip = good;
        zip.replace(at, bytes.size(), bytes);
        return zip;
    };
    std::string damaged_crc = good;
    // The stored palette starts at 41, after the header and the name, so this changes its byte 100
    // from 'p' to 'q'. `flipped` repeats the change to work out the CRC-32 that the message should
    // report.
    damaged_crc[30 + 11 + 100] ^= 1;
    std::string damaged_deflate = make_zip({{"LOOKUP.DAT", lookup, true, true}});
    // The deflated stream starts at 40. Bits 1 and 2 of its first byte give the block type, and
    // with both set it is the reserved type 3.
    damaged_deflate[30 + 10] = '\xFF';  // a block type that does not exist
    std::string short_deflate = make_zip({{"LOOKUP.DAT", lookup, true, true}});
    // Byte 24 of the central entry is the full size. The data descriptor matters here: the local
    // header leaves the sizes to it, so the changed number is not caught as a disagreement between
    // headers and shows when the bytes are inflated, 10000 against 20000.
    zip_writer::set_32(short_deflate, zip_writer::directory_at(short_deflate) + 24, 20000);
    std::string long_deflate = make_zip({{"LOOKUP.DAT", lookup, true, true}});
    zip_writer::set_32(long_deflate, zip_writer::directory_at(long_deflate) + 24, 9000);

    std::string flipped = palette;
    flipped[100] ^= 1;
    const struct {
        const char* what;
        // Multi-byte fields are little-endian: "abcd" over the CRC at byte 14 reads as 0x64636261,
        // and 00 10 00 00 as offset 4096. The end record numbers disks from 0 and the messages
        // from 1, so a 2 there is reported as disk 3. The count is changed in both its places, 8
        // and 10, so that the two still agree.
        std::string zip;
        std::string reason;
        // The default also serves cases where LOOKUP.DAT is the broken one. Asking for the intact
        // PALETTE.DAT still fails there, which shows that entry bounds and signatures are checked
        // for the whole directory before a member is read.
        const char* member = "PALETTE.DAT";
    } cases[] = {
        {"no end record", std::string(100, 'x'),
         "is not a ZIP archive: it has no end of central directory record in its last 100 bytes"},
        {"shorter than an end record", "PK\x03\x04",
         "is not a ZIP archive: it is 4 bytes long, shorter than the end record every ZIP ends with"},
        {"the directory past the end", zip_writer::with_end_32(good, 16, 5000),
         "is not a whole ZIP archive: its central directory (113 bytes at 5000) runs past the end of the file (" +
             std::to_string(good.size()) + " bytes)"},
        {"a count the directory cannot hold", zip_writer::with_end_16(zip_writer::with_end_16(good, 8, 5000), 10, 5000),
         "is not a valid ZIP archive: it claims 5000 members, more than its central directory of 113 bytes can hold"},
        {"one part of a split archive", zip_writer::with_end_16(good, 4, 2),
         "is one part of an archive split over several files (this part is disk 3), which this program cannot "
         "read: join the parts into one ZIP first"},
        {"the first part of a split archive", "PK\x07\x08" + std::string(40, '\0'),
         "is one part of an archive split over several files (this part is disk 1), which this program cannot "
         "read: join the parts into one ZIP first"},
        {"an entry without its signature", patched(second_entry, "PK\x09\x09"),
         "is not a valid ZIP archive: its central directory's entry 2 of 2 does not start with the entry's "
         "signature"},
        {"a name running past the directory", patched(second_entry + 28, "\xFF\x00"),
         "is not a valid ZIP archive: its central directory's entry 2 of 2 runs past the directory's end"},
        {"a member past the directory's start", patched(second_entry + 42, std::string("\x00\x10\x00\x00", 4)),
         "is not a whole ZIP archive: member LOOKUP.DAT (" +
             std::to_string(zip_writer::deflated(lookup).size()) +
             " bytes after its header at 4096) runs past the start of the central directory at " +
             std::to_string(directory)},
        {"a local header whose method disagrees", patched(8, std::string("\x08\x00", 2)),
         "is not a valid ZIP archive: the local header of member PALETTE.DAT disagrees with the central "
         "directory: compression method 8, not 0"},
        {"a local header whose name disagrees", patched(30, "Q"),
         "is not a valid ZIP archive: the local header of member PALETTE.DAT disagrees with the central "
         "directory: it names a member of 11 characters QALETTE.DAT"},
        {"a local header whose CRC disagrees", patched(14, "abcd"),
         "is not a valid ZIP archive: the local header of member PALETTE.DAT disagrees with the central "
         "directory: CRC-32 0x64636261, not " + hex(zip_writer::crc_of(palette))},
        {"no local header where the entry says", patched(0, "PK\x01\x02"),
         "is not a valid ZIP archive: member PALETTE.DAT has no local header at 0"},
        {"a bad CRC", damaged_crc,
         "member PALETTE.DAT is damaged: its CRC-32 is " + hex(zip_writer::crc_of(flipped)) +
             ", its directory says " + hex(zip_writer::crc_of(palette))},
        {"damaged deflated bytes", damaged_deflate,
         "is not a valid ZIP archive: the deflated bytes of member LOOKUP.DAT are damaged (invalid block type)",
         "LOOKUP.DAT"},
        {"deflated bytes that make fewer", short_deflate,
         "is not a valid ZIP archive: member LOOKUP.DAT inflates to 10000 bytes, not the 20000 bytes its directory gives",
         "LOOKUP.DAT"},
        {"deflated bytes that make more", long_deflate,
         "is not a valid ZIP archive: member LOOKUP.DAT inflates to more than the 9000 bytes its directory gives",
         "LOOKUP.DAT"},
        {"an encrypted member", make_zip({{"PALETTE.DAT", palette, false, false, 1}, {"LOOKUP.DAT", lookup}}),
         "member PALETTE.DAT is encrypted, which this program cannot read"},
        {"a member compressed with bzip2", make_zip({{"PALETTE.DAT", palette, false, false, 0, 12}}),
         "member PALETTE.DAT is compressed with bzip2 (method 12), which this program cannot read (it reads "
         "stored and deflated members)"},
        {"a member of an unknown method", make_zip({{"PALETTE.DAT", palette, false, false, 0, 77}}),
         "member PALETTE.DAT is compressed with an unknown method (method 77), which this program cannot read (it "
         "reads stored and deflated members)"},
    };
    for (const auto& c : cases) EXPECT_EQ(member_text(c.zip, c.member), "!" + c.reason) << c.what;
}

TEST(ZipArchive, DeflatedBytesCutShortAreRefused) {
    // The central entry says the stream is half as long as it is: inflating runs out of input.
    std::string zip = make_zip({{"LOOKUP.DAT", lookup, true, true}});
    const std::size_t entry = zip_writer::directory_at(zip);
    const std::uint32_t packed = static_cast<std::uint32_t>(zip_writer::deflated(lookup).size());
    // Byte 20 is the packed size. The data descriptor again keeps the local header from
    // contradicting it.
    zip_writer::set_32(zip, entry + 20, packed / 2);
    // The text is checked up to the number that follows, because that number depends on how small
    // the compressor made the stream.
    EXPECT_TRUE(member_text(zip, "LOOKUP.DAT")
                    .starts_with("!is not a valid ZIP archive: the deflated bytes of member LOOKUP.DAT end after "))
        << member_text(zip, "LOOKUP.DAT");
}

TEST(ZipArchive, AMemberLargerThanTheLimitIsRefusedBeforeItIsRead) {
    const std::string zip = make_zip({{"LOOKUP.DAT", lookup, true}});
    const common::Result<archive::ZipDirectory> directory = archive::parse_zip_directory(bytes_of(zip));
    ASSERT_TRUE(directory) << directory.failure().reason;
    // Called directly because `member_text` passes `no_limit`. The limit of 9999 is one byte less
    // than the member holds, the closest size that must be refused.
    const common::Result<std::vector<std::uint8_t>> read = archive::read_zip_member(
        archive::zip_memory_reader(bytes_of(zip)), directory->members[0], directory->directory_offset, 9999);
    EXPECT_EQ(reason_of(read), "member LOOKUP.DAT holds 10000 bytes, more than the 9999 bytes this program reads of one file");
    // A size that deflate could never make of the bytes stored is refused before it is allocated.
    std::string bomb = make_zip({{"LOOKUP.DAT", lookup, true, true}});
    // Just under 0xFFFFFFFF, so it counts as a real size and not as a pointer to a ZIP64 field.
    // Deflate makes at most about 1032 bytes from one, so the few bytes stored here cannot reach 4
    // GiB. `member_text` sets no useful limit, so the refusal has to come from that ratio.
    zip_writer::set_32(bomb, zip_writer::directory_at(bomb) + 24, 0xFFFFFFF0);
    EXPECT_TRUE(member_text(bomb, "LOOKUP.DAT").ends_with("deflated, more than deflate can make of them"))
        << member_text(bomb, "LOOKUP.DAT");
}

TEST(ZipArchive, TheDirectoryAndAMemberReadFromAFile) {
    const std::string zip = make_zip({{"PALETTE.DAT", palette, true}, {"mod/LOOKUP.DAT", lookup, true, true}},
                                     {"a comment"});
    std::FILE* file = temporary_file();
    ASSERT_NE(file, nullptr);
    std::fwrite(zip.data(), 1, zip.size(), file);
    // Pushes the bytes out of the stream's buffer before reading starts. The position is left at
    // the end of the file, so the reader has to seek for itself.
    std::fflush(file);
    const common::Result<archive::ZipDirectory> directory = archive::read_zip_directory(file);
    ASSERT_TRUE(directory) << directory.failure().reason;
    ASSERT_EQ(directory->members.size(), 2u);
    // The size takes in the archive comment, which lies after the end record's fixed part.
    EXPECT_EQ(directory->archive_size, zip.size());
    const archive::ZipMember* member = archive::find_zip_member(*directory, "lookup.dat");
    ASSERT_NE(member, nullptr);
    const common::Result<std::vector<std::uint8_t>> bytes =
        archive::read_zip_member(file, *member, directory->directory_offset, no_limit);
    // The member's bytes are in a vector of their own by now, so the file can be closed before the
    // checks, and a failed ASSERT below does not leave it open.
    std::fclose(file);
    ASSERT_TRUE(bytes) << bytes.failure().reason;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), lookup);
}

TEST(ZipArchive, Signatures) {
    EXPECT_TRUE(archive::has_zip_signature(bytes_of(make_zip({{"A", "a"}}))));
    // With no members the file starts with the end record's signature instead of a local header's,
    // and that has to be accepted too.
    EXPECT_TRUE(archive::has_zip_signature(bytes_of(make_zip({}))));
    EXPECT_FALSE(archive::has_zip_signature(bytes_of("KenSilverman")));
    // Two of the signature's four bytes are not enough, and the check must not look past the end
    // of the span.
    EXPECT_FALSE(archive::has_zip_signature(bytes_of("PK")));
    // An empty archive is its end record alone, and holds nothing.
    const common::Result<archive::ZipDirectory> empty = archive::parse_zip_directory(bytes_of(make_zip({})));
    ASSERT_TRUE(empty) << empty.failure().reason;
    EXPECT_TRUE(empty->members.empty());
}
