// The RFF directory reader and the reading of its members, on good and broken archives of each
// version, from bytes in memory and from a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/grp.h"
#include "archive/rff.h"
#include "support/grp_writer.h"
#include "support/rff_writer.h"
#include "support/temporary_file.h"

using rff_writer::make_rff;
using rff_writer::Member;

namespace {

// Builds RFF archives as strings and takes them through both ways in, parse_rff_directory on the
// bytes and read_rff_directory on a real file, expecting the same members or the same error text
// from either. A directory that was read then serves as the map for read_rff_member,
// find_rff_member and archive_member, and what they give is compared with the contents first put
// in. Expected offsets, sizes and messages are worked out in the tests themselves, not asked of
// the reader. Apart from constants the tests share nothing: each makes its own archives and files.
constexpr std::uint16_t versions[] = {0x0200, 0x0300, 0x0301};

// A view, not a copy: the string must outlive the span and stay unchanged while the span is in
// use.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Bytes in no pattern that a wrong key or a wrong position in the encryption would keep.
std::string contents(std::size_t size, unsigned seed) {
    std::string bytes;
    // 37 is odd, so i * 37 alone runs through all 256 byte values and then repeats; i / 251 breaks
    // that repeat. With seed 1, byte 0 is 11 and byte 256 is 12, so a read that is off by exactly
    // 256 bytes still shows. The seed shifts the whole run, which keeps members of equal length
    // apart.
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 37 + seed * 11 + i / 251) & 0xFF);
    return bytes;
}

// A real file holding `bytes`, open for reading, closed (and removed) when it goes.
struct ArchiveFile {
    std::FILE* file;
    // Leaves the position at the end of what was written, so a reader given this file has to seek
    // for itself. Where no temporary file could be made, `file` stays null and nothing is written.
    explicit ArchiveFile(const std::string& bytes) : file(temporary_file()) {
        if (file == nullptr) return;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // The same stream is read next, and C allows a read after a write only with a flush or a
        // seek between them.
        std::fflush(file);
    }
    ~ArchiveFile() {
        if (file != nullptr) std::fclose(file);
    }
    // A copy would close the same stream a second time.
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
};

// The directory read from a real file holding `rff`, as the program reads it; `read_up_to` is
// where in the file the reading stopped.
common::Result<archive::RffDirectory> read_from_file(const std::string& rff, long* read_up_to = nullptr) {
    // The file is closed on return, so the directory handed back can be used only as a description
    // of the archive; reading its members takes another open file with the same bytes.
    ArchiveFile archive(rff);
    if (archive.file == nullptr) return common::failed("no temporary file");
    common::Result<archive::RffDirectory> read = archive::read_rff_directory(archive.file);
    // Taken after a failed read as well as a good one, since how far a refused directory was read
    // is also tested. Without a temporary file it is left as the caller set it.
    if (read_up_to != nullptr) *read_up_to = std::ftell(archive.file);
    return read;
}

// Success becomes the empty string, so one comparison covers both outcomes: a broken archive that
// is accepted fails the check just as one refused with other words does.
std::string error_of(const common::Result<archive::RffDirectory>& read) {
    return read.ok() ? std::string() : read.failure().reason;
}

// The members of the good archives: a whole palette, a member longer than the encrypted head,
// one shorter, an empty one, a name and type that fill their fields, a name without a type.
std::vector<Member> blood_members(std::uint8_t flags) {
    // All six get the same flags, so one call makes either a plain or a flagged archive. The
    // lengths 768, 300, 10, 0, 5 and 3 fall on both sides of the 256-byte encrypted head.
    return {
        {"BLOOD", "PAL", contents(768, 1), flags, 17, 1000},
        {"NORMAL", "PLU", contents(300, 2), flags, -5, 2000},
        {"SHORT", "DAT", contents(10, 3), flags, 0, 0},
        {"EMPTY", "DAT", "", flags, 1, 0},
        {"ABCDEFGH", "XYZ", contents(5, 4), flags, 2, 0},
        {"README", "", contents(3, 5), flags, 3, 0},
    };
}

}  // namespace

TEST(RffCrypt, TheRunningXorOfTheFormat) {
    // Each mask worked out by hand from ((key + k) & 0xFFFF) >> 1, its low byte taken.
    const struct {
        std::uint32_t key;
        // Added to the key before the mask is made, so a run may be decrypted from its middle. Key
        // 0 at position 254 gives 254 >> 1 = 0x7F, the same mask as key 254 at position 0.
        std::uint64_t position;
        std::vector<std::uint8_t> masks;
    } cases[] = {
        {0, 0, {0x00, 0x00, 0x01, 0x01, 0x02, 0x02}},
        {0x1234, 0, {0x1A, 0x1A, 0x1B, 0x1B}},
        {0, 254, {0x7F, 0x7F, 0x80, 0x80}},                 // the shift keeps the ninth bit's byte
        {0xFFFE, 0, {0xFF, 0xFF, 0x00, 0x00, 0x01}},       // key + k wraps at 16 bits
        {0x12345678, 0, {0x3C, 0x3C, 0x3D}},               // bits above the 16th do not count
        {0xFFFFFFFF, 1, {0x00, 0x00, 0x01}},               // key + position past 32 bits
        {0x0100, 0x10000, {0x80, 0x80, 0x81}},             // a position past 16 bits
    };
    for (const auto& c : cases) {
        // XOR with zero gives the mask itself, so starting from zeros lays the masks bare in
        // `bytes`.
        std::vector<std::uint8_t> bytes(c.masks.size(), 0);
        archive::rff_crypt(bytes, c.key, c.position);
        EXPECT_EQ(bytes, c.masks) << "key " << c.key << " at " << c.position;
        // XOR undoes itself: the same key and position a second time must bring the zeros back,
        // which is why one function serves to encrypt and decrypt.
        archive::rff_crypt(bytes, c.key, c.position);
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(c.masks.size(), 0)) << "undone: key " << c.key;
    }

    // The second argument is where the directory starts. Version 0x0300 uses that offset as the
    // key, 0x0301 twice the offset.
    EXPECT_EQ(archive::rff_directory_key(0x0300, 1000), 1000u);
    EXPECT_EQ(archive::rff_directory_key(0x0301, 1000), 2000u);
    // Twice 0x80000001 is 0x100000002, of which the low 32 bits, 2, remain.
    EXPECT_EQ(archive::rff_directory_key(0x0301, 0x80000001), 2u);  // 32-bit unsigned, wrapping
}

// Runs each version with and without the flag, and each of those archives through both readers, so
// a fault in one combination is not hidden by the others.
TEST(RffDirectory, GoodArchivesOfEachVersionWithAndWithoutEncryptedMembers) {
    for (const std::uint16_t version : versions) {
        for (const bool flagged : {false, true}) {
            // The version is printed in decimal in failure messages: 512, 768 and 769 stand for
            // 0x0200, 0x0300 and 0x0301.
            SCOPED_TRACE("version " + std::to_string(version) + (flagged ? ", flag 0x10" : ", no flags"));
            const std::vector<Member> members = blood_members(flagged ? 0x10 : 0);
            const std::string rff = make_rff(version, members);
            // The fixture itself: a directory in the clear only in version 0x0200.
            EXPECT_EQ(rff.find("BLOOD") != std::string::npos, version == 0x0200);

            for (const bool from_file : {false, true}) {
                const common::Result<archive::RffDirectory> read =
                    from_file ? read_from_file(rff) : archive::parse_rff_directory(bytes_of(rff), rff.size());
                // ASSERT, because the lines below look inside the result. The text after << is
                // evaluated only when the check fails, so failure() is not asked of a good result.
                ASSERT_TRUE(read.ok()) << read.failure().reason;
                EXPECT_EQ(read->version, version);
                EXPECT_EQ(read->archive_size, rff.size());
                // Name and type are joined with a dot, but a member without a type gets no dot at
                // all: README, not "README.". ABCDEFGH.XYZ fills both fields, so it shows a reader
                // that counts on a zero byte to end them.
                const char* names[] = {"BLOOD.PAL", "NORMAL.PLU", "SHORT.DAT", "EMPTY.DAT", "ABCDEFGH.XYZ", "README"};
                ASSERT_EQ(read->members.size(), members.size());
                // The members lie back to back from here, so each offset is the sum of the sizes
                // before it: 32, 800, 1100, 1110, 1110, 1115. The empty member and the one after
                // it share 1110.
                std::uint64_t offset = rff_writer::first_member_at;
                for (std::size_t i = 0; i < members.size(); ++i) {
                    const archive::RffMember& member = read->members[i];
                    EXPECT_EQ(member.name, names[i]);
                    EXPECT_EQ(member.offset, offset) << member.name;
                    EXPECT_EQ(member.size, members[i].contents.size()) << member.name;
                    EXPECT_EQ(member.packed_size, members[i].contents.size()) << member.name;
                    EXPECT_EQ(member.time, members[i].time) << member.name;
                    EXPECT_EQ(member.flags, members[i].flags) << member.name;
                    EXPECT_EQ(member.id, members[i].id) << member.name;
                    // Version 0x0200 encrypts nothing, whatever the flag says.
                    const std::size_t head = flagged && version != 0x0200 ? std::min<std::size_t>(member.size, 256) : 0;
                    EXPECT_EQ(member.encrypted_head, head) << member.name;
                    offset += member.size;
                }
            }

            // Every member reads back as it was written, whole and in pieces on either side of
            // the end of the encrypted head.
            const common::Result<archive::RffDirectory> read = read_from_file(rff);
            ASSERT_TRUE(read.ok());
            // Not the file the directory was read from, which is already closed, but another with
            // the same bytes; the members' offsets hold for either.
            ArchiveFile archive(rff);
            for (std::size_t i = 0; i < members.size(); ++i) {
                std::string got(members[i].contents.size(), '\0');
                const common::Status status = archive::read_rff_member(
                    archive.file, read->members[i], 0, {reinterpret_cast<std::uint8_t*>(got.data()), got.size()});
                // A Status is true when it carries a failure, so false is the good outcome here,
                // the reverse of Result's ok().
                ASSERT_FALSE(status) << status->reason;
                EXPECT_EQ(got, members[i].contents) << read->members[i].name;
            }
            // 0 and 256 take exactly the head, 255 and 2 its last byte and the first clear one.
            // 100 and 300 take 156 bytes of the head and 144 after it. 768 and 0 is an empty piece
            // at the very end, which is allowed. 3 and 765 start at an odd place, where masks
            // counted from the start of the piece would come out wrong.
            const struct { std::uint64_t position; std::size_t length; } pieces[] = {
                {0, 256}, {0, 1}, {255, 2}, {256, 10}, {100, 300}, {767, 1}, {768, 0}, {3, 765},
            };
            for (const auto& piece : pieces) {
                std::string got(piece.length, '\0');
                // The position counts from the start of the member, not of the archive, and
                // decides both where to read and which mask each byte of the head gets.
                const common::Status status = archive::read_rff_member(
                    archive.file, read->members[0], piece.position, {reinterpret_cast<std::uint8_t*>(got.data()), got.size()});
                ASSERT_FALSE(status) << status->reason;
                EXPECT_EQ(got, members[0].contents.substr(piece.position, piece.length))
                    << piece.length << " bytes at " << piece.position;
            }
        }
    }
}

// Collects broken archives with the exact words expected for each, then takes the whole list
// through both readers. The exact text also pins down which check speaks first when an archive
// fails several.
TEST(RffDirectory, BrokenArchives) {
    struct Case {
        // Only names the case in failure messages; it does not reach the reader.
        std::string what;
        std::string rff;
        std::string error;
    };
    // A bad signature is reported before a short header: the three bytes "RFF" are too few for
    // either, yet count as no RFF archive. The substr(4) keeps a sound archive behind each altered
    // signature, so nothing else can be the cause.
    std::vector<Case> cases = {
        {"empty file", "", "is not an RFF archive: it does not start with RFF and the byte 0x1A"},
        {"signature cut short", "RFF", "is not an RFF archive: it does not start with RFF and the byte 0x1A"},
        {"signature in another case", "rff\x1A" + make_rff(0x0301, {}).substr(4),
         "is not an RFF archive: it does not start with RFF and the byte 0x1A"},
        {"another fourth byte", "RFF\x1B" + make_rff(0x0301, {}).substr(4),
         "is not an RFF archive: it does not start with RFF and the byte 0x1A"},
        {"a GRP archive", grp_writer::make_grp({{"BLOOD.PAL", contents(768, 1)}}),
         "is not an RFF archive: it does not start with RFF and the byte 0x1A"},
    };
    // Includes the direct neighbours of the known versions, 0x0201 and 0x0302, and 0x0003, which
    // is 0x0300 with its two bytes swapped.
    const struct { std::uint16_t version; const char* text; } unknown_versions[] = {
        {0x0000, "0x0000"}, {0x0100, "0x0100"}, {0x0201, "0x0201"}, {0x0302, "0x0302"}, {0x0400, "0x0400"},
        {0x0003, "0x0003"},
    };
    for (const auto& unknown : unknown_versions)
        cases.push_back({std::string("version ") + unknown.text,
                         rff_writer::with_version(make_rff(0x0301, {{"BLOOD", "PAL", contents(768, 1)}}), unknown.version),
                         std::string("is an RFF archive of version ") + unknown.text +
                             ", which this program cannot read (it reads versions 0x0200, 0x0300 and 0x0301)"});

    // The same faults in each version: the directory's encryption must not hide or make one.
    for (const std::uint16_t version : versions) {
        // Each fault occurs once per version under the same words, so the version goes into the
        // label to tell them apart.
        const std::string v = " (version " + std::to_string(version) + ")";
        const std::string one = make_rff(version, {{"BLOOD", "PAL", contents(768, 1)}});  // 848 bytes, directory at 800
        Member too_long{"BLOOD", "PAL", contents(768, 1)};
        // Only the entry says 817; the archive still holds 768 bytes of contents and is 848 bytes
        // long.
        too_long.stated_size = 817;  // the directory follows it: 32 + 817 is one byte past the end
        // Goes second in its archive, behind a good member, so the check must reach beyond the
        // first entry and name the right one.
        Member far_away{"TRANS", "TLU", contents(100, 2)};
        far_away.stated_offset = 0xFFFFFF00;
        Member huge{"NORMAL", "PLU", contents(100, 3), 0x10};
        // 32 + 4294967295 is 31 when cut to 32 bits, which would look like an end well inside the
        // 180-byte file. The sum has to be made in a wider type for this member to be refused.
        huge.stated_size = 0xFFFFFFFF;
        // The counts 4294967295 and 2 are refused by different checks: the first by the file's
        // size alone, the second because 800 + 2 * 48 = 896 is past 848. The directory at
        // 4294967280 ends at 4294967328, which in 32 bits would be 32 and pass. Cutting one byte
        // off the end is enough to lose the directory, since it comes last.
        const std::vector<Case> each = {
            {"header cut short" + v, rff_writer::cut_to(one, 20),
             "is not a whole RFF archive: it ends inside its 32-byte header"},
            {"a count no file of this size could hold" + v, rff_writer::with_count(one, 0xFFFFFFFF),
             "is not a valid RFF archive: it claims 4294967295 members, more than a file of 848 bytes can hold"},
            {"a count larger than the entries there" + v, rff_writer::with_count(one, 2),
             "is not a whole RFF archive: its directory of 2 members at 800 runs past the end of the file "
             "(it needs 896 bytes, the file has 848 bytes)"},
            {"a directory past the end" + v, rff_writer::with_directory_offset(one, 0xFFFFFFF0),
             "is not a whole RFF archive: its directory of 1 member at 4294967280 runs past the end of the file "
             "(it needs 4294967328 bytes, the file has 848 bytes)"},
            {"directory cut short" + v, rff_writer::cut_to(one, 847),
             "is not a whole RFF archive: its directory of 1 member at 800 runs past the end of the file "
             "(it needs 848 bytes, the file has 847 bytes)"},
            {"a member that ends one byte past the end" + v, make_rff(version, {too_long}),
             "is not a whole RFF archive: member BLOOD.PAL (817 bytes at 32) runs past the end of the file (848 bytes)"},
            {"a member past the end" + v, make_rff(version, {{"BLOOD", "PAL", contents(768, 1)}, far_away}),
             "is not a whole RFF archive: member TRANS.TLU (100 bytes at 4294967040) runs past the end of the file "
             "(996 bytes)"},
            {"an encrypted member whose size runs past the end" + v, make_rff(version, {huge}),
             "is not a whole RFF archive: member NORMAL.PLU (4294967295 bytes at 32) runs past the end of the file "
             "(180 bytes)"},
        };
        cases.insert(cases.end(), each.begin(), each.end());
    }

    for (const Case& c : cases) {
        // The size passed is the true length, so a refusal comes from comparing header and entries
        // with it, not from bytes running out.
        const common::Result<archive::RffDirectory> parsed = archive::parse_rff_directory(bytes_of(c.rff), c.rff.size());
        EXPECT_EQ(error_of(parsed), c.error) << c.what;
        // failure() may be asked only of a failed result; a wrongly accepted archive has already
        // been reported by the comparison above.
        if (!parsed.ok()) {
            // The reader is given no file name, so it leaves this field empty. The reason is
            // worded to follow a name, as in "is not an RFF archive".
            EXPECT_EQ(parsed.failure().file, "") << c.what;
        }
        EXPECT_EQ(error_of(read_from_file(c.rff)), c.error) << c.what;
    }
}

// Uses the stream position as a measure of how much was read, which the result alone would not
// show: a reader that took in the whole directory before checking would give the same error.
TEST(RffDirectory, ADirectoryIsReadAPieceAtATimeAndTheFirstBadEntryEndsIt) {
    // A count that the file could hold is still not trusted: entries past the real ones are
    // whatever bytes follow, and the first member they put outside the file ends the reading.
    constexpr std::uint32_t claimed = 5000;
    // How many whole entries one piece holds; it is computed from the reader's own constants, so
    // the cases below move with them.
    constexpr std::size_t entries_per_piece = archive::rff_directory_chunk_bytes / archive::rff_entry_bytes;
    // Directly behind the 32-byte header, with no member contents between.
    constexpr std::size_t directory_at = 32;
    // An archive of `good` empty members and then entries of 0xFD bytes (flags 0xFD: held in the
    // archive), the directory encrypted as the version asks.
    const auto with_garbage_after = [&](std::uint16_t version, std::size_t good) {
        std::string rff = rff_writer::with_count(make_rff(version, {}), claimed);
        rff_writer::put_little_endian_32(rff, 8, directory_at);
        // The file really has room for 5000 entries, 240000 bytes, so the checks on the count and
        // on the directory's end pass and only an entry can be refused. 0xFD has every bit set
        // except 0x02, the flag of a member stored outside the archive, whose offset and size
        // would not be checked.
        std::string directory(48 * std::size_t{claimed}, '\xFD');
        for (std::size_t i = 0; i < good; ++i) {
            // All zeros gives offset 0, size 0 and no flags: an empty member that lies inside the
            // archive and is accepted.
            directory.replace(48 * i, 48, std::string(48, '\0'));
            directory.replace(48 * i + 36, 1, "E");
        }
        // Keeps the header alone before the directory made here goes behind it, so that it starts
        // at exactly 32, as the header now says.
        rff.resize(directory_at);
        rff += directory;
        // Done last, over the finished directory, because the reader decrypts it as one run. The
        // key follows the rule of rff_directory_key: 32 + 0 * 32 = 32 for version 0x0300, 32 + 1 *
        // 32 = 64 for 0x0301.
        if (version != 0x0200)
            rff_writer::xor_run(rff, directory_at, directory.size(), directory_at + (version & 0xFF) * directory_at);
        return rff;
    };
    for (const std::uint16_t version : versions) {
        const struct {
            const char* what;
            // Also the index of the first bad entry, counted from 0.
            std::size_t good;
            // The end of the piece that holds the bad entry: a piece is read whole before its
            // entries are checked, and the next is not asked for once one is refused.
            long read_up_to;
        } cases[] = {
            {"the first entry is bad", 0, directory_at + archive::rff_directory_chunk_bytes},
            {"a bad entry in the second piece", entries_per_piece + 404, directory_at + 2 * archive::rff_directory_chunk_bytes},
        };
        for (const auto& c : cases) {
            const std::string rff = with_garbage_after(version, c.good);
            // Four bytes of 0xFD make 0xFDFDFDFD, 4261281277, which is both offset and size. The
            // name and type are the same byte eight and three times, passed into the message as
            // they stand.
            const std::string expected = "is not a whole RFF archive: member " + std::string(8, '\xFD') + "." +
                                         std::string(3, '\xFD') + " (4261281277 bytes at 4261281277) runs past the end " +
                                         "of the file (" + std::to_string(rff.size()) + " bytes)";
            long read_up_to = 0;
            EXPECT_EQ(error_of(read_from_file(rff, &read_up_to)), expected) << c.what << ", version " << version;
            EXPECT_EQ(read_up_to, c.read_up_to) << c.what << ", version " << version;
            // The parser has no position to check, but must stop at the same entry with the same
            // words.
            EXPECT_EQ(error_of(archive::parse_rff_directory(bytes_of(rff), rff.size())), expected) << c.what;
        }
    }

    // A directory of several pieces, and one that ends inside its last piece, are read whole.
    for (const std::size_t count : {2 * entries_per_piece, 2 * entries_per_piece + 3}) {
        std::vector<Member> members;
        // The contents run through 0, 1 and 2 bytes in turn, so empty members are mixed in among
        // the others.
        for (std::size_t i = 0; i < count; ++i) members.push_back({"M" + std::to_string(i), "DAT", contents(i % 3, 0)});
        const std::string rff = make_rff(0x0301, members);
        long read_up_to = 0;
        const common::Result<archive::RffDirectory> read = read_from_file(rff, &read_up_to);
        ASSERT_TRUE(read.ok()) << count << ": " << read.failure().reason;
        // The directory is the last thing in the archive, so reading all of it ends at the end of
        // the file.
        EXPECT_EQ(read_up_to, static_cast<long>(rff.size())) << count;
        ASSERT_EQ(read->members.size(), count);
        // ASSERT stops at the first wrong name; one entry lost where two pieces meet would
        // otherwise report every name behind it.
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(read->members[i].name, members[i].name + ".DAT");
    }
}

TEST(RffDirectory, DirectoryBytesShorterThanTheFileSays) {
    const std::string rff = make_rff(0x0301, blood_members(0));
    // The full size is passed with one byte fewer than that. The directory fits by the stated
    // size, so the check against it passes and the shortage shows only when the bytes run out,
    // with a message of its own.
    const auto read = archive::parse_rff_directory(bytes_of(rff).first(rff.size() - 1), rff.size());
    EXPECT_EQ(error_of(read), "ended while its directory was read");
}

// The flag 0x02 marks such a member. It keeps its place in the list, but both ways to its bytes,
// read_rff_member and archive_member, must refuse it.
TEST(RffDirectory, MembersStoredOutsideTheArchiveAreListedButNotRead) {
    Member outside{"BLOOD", "PAL", "", 0x02};
    // 4294967280 + 768 is far past the end of this archive, so the directory is accepted only if
    // the flag is looked at before the range.
    outside.stated_offset = 0xFFFFFFF0;  // means nothing for a member the archive does not hold
    outside.stated_size = 768;
    const std::string rff = make_rff(0x0301, {outside, {"WATER", "PAL", contents(768, 1)}});
    const common::Result<archive::RffDirectory> read = read_from_file(rff);
    ASSERT_TRUE(read.ok()) << read.failure().reason;
    ASSERT_EQ(read->members.size(), 2u);
    EXPECT_TRUE(read->members[0].stored_outside());
    EXPECT_FALSE(read->members[1].stored_outside());

    ArchiveFile archive(rff);
    std::uint8_t bytes[768];
    const common::Status refused = archive::read_rff_member(archive.file, read->members[0], 0, bytes);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, "member BLOOD.PAL is stored outside the archive");
    EXPECT_FALSE(archive::archive_member(read->members[0]).ok());
    // The refusal before it must not spoil the open file for the next member; false means that
    // this read went well.
    EXPECT_FALSE(archive::read_rff_member(archive.file, read->members[1], 0, bytes));
}

// Two kinds of failure: a piece that the directory entry alone rules out, and one that is within
// the member but missing from the file.
TEST(RffDirectory, PiecesOutsideAMemberAndArchivesCutShortAreRefused) {
    const std::string rff = make_rff(0x0301, {{"BLOOD", "PAL", contents(768, 1), 0x10}});
    const common::Result<archive::RffDirectory> read = read_from_file(rff);
    ASSERT_TRUE(read.ok());
    // Refers into `read`, which has to stay alive and unchanged for the rest of the test.
    const archive::RffMember& palette = read->members[0];
    ArchiveFile whole(rff);
    ArchiveFile cut(rff.substr(0, 500));  // a file that changed after its directory was read
    // Longer than the longest piece asked for, 769 bytes, so that first() below stays within it.
    std::vector<std::uint8_t> bytes(1000);
    const struct {
        const char* what;
        std::FILE* file;
        std::uint64_t position;
        std::size_t length;
        std::string error;
    } cases[] = {
        {"past the end", whole.file, 700, 100, "member BLOOD.PAL holds 768 bytes, fewer than the 800 needed"},
        {"longer than the member", whole.file, 0, 769, "member BLOOD.PAL holds 768 bytes, fewer than the 769 needed"},
        {"starting past the end", whole.file, 769, 0, "member BLOOD.PAL holds 768 bytes, fewer than the 769 needed"},
        {"a far position", whole.file, UINT64_MAX, 2,
         "member BLOOD.PAL holds 768 bytes, fewer than the 18446744073709551615 needed"},
        {"the archive cut short", cut.file, 0, 768, "ends inside member BLOOD.PAL (at 32, 768 bytes to read)"},
    };
    for (const auto& c : cases) {
        const common::Status status =
            archive::read_rff_member(c.file, palette, c.position, std::span(bytes).first(c.length));
        ASSERT_TRUE(status) << c.what;
        EXPECT_EQ(status->reason, c.error) << c.what;
        EXPECT_EQ(status->file, "") << c.what;
    }
}

// Letters match in either case, but the whole name has to match, and the name given back is
// spelled as the archive has it.
TEST(RffDirectory, MembersAreFoundIgnoringCaseAndTheFirstOfOneNameCounts) {
    // The contents have different lengths so that offsets tell the members apart: 32, then 32 + 5
    // = 37, 37 + 6 = 43 and 43 + 1 = 44. Finding the second BLOOD.PAL would give 37, not 32.
    const std::string rff = make_rff(0x0301, {{"blood", "pal", "first"}, {"BLOOD", "PAL", "second"},
                                              {"TRANS", "TLU", "t"}, {"README", "", "r"}});
    const common::Result<archive::RffDirectory> read = archive::parse_rff_directory(bytes_of(rff), rff.size());
    ASSERT_TRUE(read.ok());
    const struct { const char* name; const char* found; std::uint64_t offset; } cases[] = {
        {"BLOOD.PAL", "blood.pal", 32}, {"Blood.Pal", "blood.pal", 32}, {"trans.tlu", "TRANS.TLU", 43},
        {"readme", "README", 44}, {"BLOOD", nullptr, 0}, {"BLOOD.PA", nullptr, 0}, {"BLOOD.PAL ", nullptr, 0},
        {"README.", nullptr, 0}, {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        const archive::RffMember* member = archive::find_rff_member(*read, c.name);
        // A null `found` means that the lookup must return null; the checks further down need a
        // member to look into.
        if (c.found == nullptr) {
            EXPECT_EQ(member, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(member, nullptr) << c.name;
        EXPECT_EQ(member->name, c.found) << c.name;
        EXPECT_EQ(member->offset, c.offset) << c.name;
    }
}

// Takes a palette from either kind of archive through read_member_bytes, which needs only the
// ArchiveMember and the open file, not the kind of archive.
TEST(ArchiveMember, GrpAndRffMembersReadAlike) {
    const std::string palette = contents(768, 9);
    // The palette comes second in both archives, so an offset that is ignored or taken as the
    // first member's gives other bytes.
    const std::string grp = grp_writer::make_grp({{"LOOKUP.DAT", contents(50, 1)}, {"BLOOD.PAL", palette}});
    const std::string rff = make_rff(0x0301, {{"LOOKUP", "DAT", contents(50, 1)}, {"BLOOD", "PAL", palette, 0x10}});
    const archive::GrpRead grp_read = archive::parse_grp_directory(bytes_of(grp), grp.size());
    const common::Result<archive::RffDirectory> rff_read = archive::parse_rff_directory(bytes_of(rff), rff.size());
    ASSERT_TRUE(grp_read.ok());
    ASSERT_TRUE(rff_read.ok());

    // A GRP member converts directly, while an RFF member gives a Result, because one stored
    // outside the archive cannot be converted. Both lookups are dereferenced unchecked, as the
    // archives built above hold the palette.
    const archive::ArchiveMember from_grp = archive::archive_member(*archive::find_grp_member(*grp_read, "blood.pal"));
    const common::Result<archive::ArchiveMember> from_rff = archive::archive_member(*archive::find_rff_member(*rff_read, "blood.pal"));
    ASSERT_TRUE(from_rff.ok());
    EXPECT_EQ(from_grp.encrypted_head, 0u);
    EXPECT_EQ(from_rff->encrypted_head, 256u);
    // Holds references only, so the strings and members above must outlive the loop.
    const struct { const std::string& bytes; const archive::ArchiveMember& member; } archives[] = {{grp, from_grp}, {rff, *from_rff}};
    for (const auto& a : archives) {
        ArchiveFile file(a.bytes);
        std::string got(200, '\0');
        const common::Status status =
            archive::read_member_bytes(file.file, a.member, 200, {reinterpret_cast<std::uint8_t*>(got.data()), got.size()});
        ASSERT_FALSE(status) << status->reason;
        EXPECT_EQ(got, palette.substr(200, 200)) << a.member.name;
    }
}
