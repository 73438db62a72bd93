// The palette table in the interactive program's order, and files told apart by identity.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/files.h"
#include "game/palettes.h"
#include "palette_fixtures.h"
#include "support/file_bytes.h"

using namespace game;

namespace {

// Gives the identity test an empty current directory, in which the plain names and the full path
// built from directory.path meet in the same files.
struct Files : ::testing::Test {
    TemporaryDirectory directory;
};

}  // namespace

TEST(LookupPalettes, TableInMenuOrder) {
    const struct { const char* name; const char* file; int offset; } expected[] = {
        {"Water", "D3DWATER.PAL", 6426},
        {"Night-Vision", "D3DNVIS.PAL", 7194},
        {"Title Screen", "D3DTITLE.PAL", 7962},
        {"3D Realms Logo", "D3D3DR.PAL", 8730},
        {"Episode 1 Ending Animation", "D3DEP1.PAL", 9498},
    };
    // The count comes from the program, so it must not exceed the rows above. The last row checks
    // as 6426 + 768 * 4 = 9498.
    for (int i = 0; i < lookup_palette_count; ++i) {
        EXPECT_STREQ(lookup_palette(i).title, expected[i].name);
        EXPECT_STREQ(lookup_palette(i).default_file_name, expected[i].file);
        EXPECT_EQ(lookup_palette(i).fixed_offset, expected[i].offset);
        EXPECT_EQ(lookup_palette(i).fixed_offset, 6426 + 768 * i);
    }
}

TEST_F(Files, SameFileByIdentity) {
    // Equal contents in both files make sure that the answer comes from the file's identity and
    // not from its bytes.
    write_file("LOOKUP.DAT", "a");
    write_file("OTHER.DAT", "a");
    std::filesystem::create_directory("sub");
    // A hard link is a second name for the same file, with no path in it to follow, so comparing
    // resolved paths would miss it.
    std::filesystem::create_hard_link("LOOKUP.DAT", "HARD.LNK");
#ifndef _WIN32  // symbolic links need a privilege on Windows, and wine has none
    std::filesystem::create_symlink("LOOKUP.DAT", "SOFT.LNK");
#endif
    EXPECT_TRUE(os::is_same_file("LOOKUP.DAT", "LOOKUP.DAT"));
    EXPECT_TRUE(os::is_same_file("./LOOKUP.DAT", "LOOKUP.DAT"));
    EXPECT_TRUE(os::is_same_file("sub/../LOOKUP.DAT", "LOOKUP.DAT"));
    EXPECT_TRUE(os::is_same_file((directory.path / "LOOKUP.DAT").string().c_str(), "LOOKUP.DAT"));
    EXPECT_TRUE(os::is_same_file("HARD.LNK", "LOOKUP.DAT"));
#ifndef _WIN32
    EXPECT_TRUE(os::is_same_file("SOFT.LNK", "LOOKUP.DAT"));
#endif
    EXPECT_FALSE(os::is_same_file("OTHER.DAT", "LOOKUP.DAT"));
    // The remaining cases name no existing file on one side, and nothing can be the same file as
    // that.
    EXPECT_FALSE(os::is_same_file("NEW.PAL", "LOOKUP.DAT"));
    EXPECT_FALSE(os::is_same_file("", "LOOKUP.DAT"));
    EXPECT_FALSE(os::is_same_file("LOOKUP.DAT", "MISSING.DAT"));
}
