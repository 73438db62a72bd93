// The GRP and ZIP writers: what they refuse, and that what they write reads back through the
// readers member for member, the ZIP the same bytes however many threads deflate it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/grp.h"
#include "archive/grp_write.h"
#include "archive/zip.h"
#include "archive/zip_write.h"
#include "support/failure_text.h"

namespace {

// Builds one archive member. The contents are copied byte by byte through the string's iterators,
// so zero bytes and an empty string are taken as they are.
archive::PackedFile file(std::string name, const std::string& contents) {
    return {std::move(name), std::vector<std::uint8_t>(contents.begin(), contents.end())};
}

// Members chosen to take different paths through the ZIP writer: repetitive text that deflates
// well, noise that does not, a run of one letter, an empty file and a mix of text and noise. They
// are listed out of name order, so the test that reads them back also shows that the writer sorts.
std::vector<archive::PackedFile> mod_files() {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i % 17) + "\n";
    std::string noise;
    // The unsigned arithmetic wraps, which is well defined, and the start value is fixed, so each
    // run gets the same noise. The top byte of x is taken because the low bits of such a generator
    // repeat after a short period and would deflate.
    for (unsigned i = 0, x = 7; i < 4000; ++i) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    return {file("maps/E1L1.MAP", noise), file("PALETTE.DAT", std::string(768, 'p')), file("readme.txt", text),
            file("empty.txt", ""), file("maps/art/TILES000.ART", text + noise)};
}

}  // namespace

// Names are compared exactly, so a.txt twice is refused while a.txt and A.TXT are two members. The
// climbing name starts with an ordinary folder, so a check of the first part alone would miss it.
TEST(ZipWrite, NamesItCannotHoldAreRefused) {
    const struct {
        const char* what;
        std::vector<archive::PackedFile> files;
        // The whole failure text, or empty when the files must be accepted.
        std::string reason;
    } cases[] = {
        {"two files of one name", {file("a.txt", "1"), file("b.txt", "2"), file("a.txt", "3")}, "two files are named a.txt"},
        {"an absolute name", {file("/etc/passwd", "x")},
         "a ZIP member may not be named \"/etc/passwd\": unpacked, it would land outside the mod's folder"},
        {"a name that climbs out", {file("maps/../../x", "x")},
         "a ZIP member may not be named \"maps/../../x\": unpacked, it would land outside the mod's folder"},
        {"an empty name", {file("", "x")},
         "a ZIP member may not be named \"\": unpacked, it would land outside the mod's folder"},
        {"names that differ in case only are two members", {file("a.txt", "1"), file("A.TXT", "2")}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(reason_of(archive::check_zip_files(c.files)), c.reason) << c.what;
}

// Packs the same files with one thread and with four, compares the two archives byte for byte,
// then reads one of them back. Since the bytes are equal, reading back one is enough for both.
TEST(ZipWrite, WhatItWritesReadsBackAndTheThreadsDoNotChangeIt) {
    const std::vector<archive::PackedFile> files = mod_files();
    const common::Result<archive::ZipWritten> one = archive::zip_bytes(files, 1);
    const common::Result<archive::ZipWritten> four = archive::zip_bytes(files, 4);
    ASSERT_TRUE(one) << one.failure().reason;
    ASSERT_TRUE(four) << four.failure().reason;
    EXPECT_EQ(one->bytes, four->bytes);

    const common::Result<archive::ZipDirectory> directory = archive::parse_zip_directory(one->bytes);
    ASSERT_TRUE(directory) << directory.failure().reason;
    std::vector<std::string> names;
    for (const archive::ZipMember& member : directory->members) names.push_back(member.name);
    // Byte order puts capitals before small letters: PALETTE.DAT comes before empty.txt, and
    // maps/E1L1.MAP before maps/art because E sorts below a.
    EXPECT_EQ(names, (std::vector<std::string>{"PALETTE.DAT", "empty.txt", "maps/E1L1.MAP", "maps/art/TILES000.ART",
                                               "readme.txt"}))
        << "byte order";
    for (const archive::PackedFile& packed : files) {
        // Points into the directory's members, so the directory must outlive it. It stays null
        // when the name was not written, and the assertion below then stops the test before it is
        // dereferenced.
        const archive::ZipMember* member = nullptr;
        for (const archive::ZipMember& candidate : directory->members)
            if (candidate.name == packed.name) member = &candidate;
        ASSERT_NE(member, nullptr) << packed.name;
        const common::Result<std::vector<std::uint8_t>> bytes = archive::read_zip_member(
            archive::zip_memory_reader(one->bytes), *member, directory->directory_offset, UINT32_MAX);
        ASSERT_TRUE(bytes) << bytes.failure().reason;
        EXPECT_EQ(*bytes, packed.bytes) << packed.name;
        // Deflated exactly where that is smaller: the noise and the empty file are stored.
        const bool noise = packed.name == "maps/E1L1.MAP" || packed.bytes.empty();
        EXPECT_EQ(member->method, noise ? archive::zip_stored : archive::zip_deflated) << packed.name;
        // Equal for a stored member, including the empty one at 0 and 0. A deflated member that
        // had grown would fail here.
        EXPECT_LE(member->packed_size, member->size) << packed.name;
    }
}

// The order is that of the upper-case names. By the bytes of the names as given, lookup.dat would
// come last, since small letters sort after capitals.
TEST(GrpWrite, WhatItWritesReadsBackUpperCaseInNameOrder) {
    const std::vector<archive::PackedFile> files = {file("lookup.dat", "look"), file("Palette.Dat", "pal"),
                                                    file("TILES000.ART", "")};
    const common::Result<std::vector<std::uint8_t>> grp = archive::grp_bytes(files);
    ASSERT_TRUE(grp) << grp.failure().reason;
    const archive::GrpRead directory = archive::parse_grp_directory(*grp, grp->size());
    ASSERT_TRUE(directory) << directory.failure().reason;
    ASSERT_EQ(directory->members.size(), 3u);
    EXPECT_EQ(directory->members[0].name, "LOOKUP.DAT");
    EXPECT_EQ(directory->members[1].name, "PALETTE.DAT");
    EXPECT_EQ(directory->members[2].name, "TILES000.ART");
    // The offset counts from the start of the archive: 16 bytes of header, 3 entries of 16 bytes
    // and the 4 bytes of the first member put this one at 68.
    EXPECT_EQ(std::string(grp->begin() + static_cast<std::ptrdiff_t>(directory->members[1].offset),
                          grp->begin() + static_cast<std::ptrdiff_t>(directory->members[1].offset + 3)),
              "pal");
    // The slash alone causes the refusal, as the file is empty and its last part would fit a GRP
    // entry.
    EXPECT_EQ(reason_of(archive::check_grp_files(std::vector{file("maps/E1L1.MAP", "")})),
              "a GRP holds no folders, so it cannot hold maps/E1L1.MAP");
}
