/*
 * Checks how game palettes of 768 bytes are read from and written to binary game files, and how
 * two paths are judged to name one file. Most tests make a file of known bytes, open it through
 * the game's own open functions, move a palette at a byte offset, and compare the whole file
 * afterwards. A written handle is closed before the comparison, so that buffered bytes have
 * reached the file. Two ways of updating are kept apart: a lookup file must exist and changes in
 * place, while the game palette file may be created and is replaced entirely.
 */
#include "game/game_stores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "os/files.h"
#include "game/palettes.h"
#include "palette_fixtures.h"
#include "support/file_bytes.h"

using namespace game;
using fixtures::game_bytes;

namespace {

// Copies exactly the palette's 768 bytes, so the string must hold at least that many; a longer one
// has its rest ignored.
GamePalette palette_of(const std::string& bytes) {
    GamePalette colours;
    std::memcpy(colours.bytes, bytes.data(), sizeof colours.bytes);
    return colours;
}

struct GameStores : ::testing::Test {
    TemporaryDirectory directory;
};

}  // namespace

TEST(LookupPalettes, TableInMenuOrder) {
    const struct { const char* name; char key; const char* file; int offset; } expected[] = {
        {"Water", 'W', "D3DWATER.PAL", 6426},
        {"Night-Vision", 'N', "D3DNVIS.PAL", 7194},
        {"Title Screen", 'T', "D3DTITLE.PAL", 7962},
        {"3D Realms Logo", '3', "D3D3DR.PAL", 8730},
        {"Episode 1 Ending Animation", 'E', "D3DEP1.PAL", 9498},
    };
    // The loop runs to the program's own count, so that count must not pass the five rows above. A
    // palette added to the table needs a row here too.
    for (int i = 0; i < lookup_palette_count; ++i) {
        EXPECT_STREQ(lookup_palette(i).title, expected[i].name);
        EXPECT_EQ(lookup_palette(i).key, expected[i].key);
        EXPECT_STREQ(lookup_palette(i).default_file_name, expected[i].file);
        EXPECT_EQ(lookup_palette(i).fixed_offset, expected[i].offset);
        // The palettes lie back to back, 768 bytes apart: the third, at index 2, starts at 6426 +
        // 1536 = 7962.
        EXPECT_EQ(lookup_palette(i).fixed_offset, 6426 + 768 * i);
    }
}

TEST_F(GameStores, ReadsTheTitleScreenPaletteFromItsOffset) {
    // 10266 is 9498 + 768, the end of the last palette in the table, so all five fit exactly.
    const std::string lookup = game_bytes(10266);
    write_file("LOOKUP.DAT", lookup);
    os::FileHandle file = open_game_file_for_reading("LOOKUP.DAT");
    ASSERT_TRUE(file.is_open());
    GamePalette colours;
    ASSERT_TRUE(read_palette_at(file.file, lookup_palette(2).fixed_offset, colours));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(colours.bytes), 768), lookup.substr(7962, 768));
}

TEST_F(GameStores, ReadingFailsWhenTheFileEndsInsideOrBeforeThePalette) {
    // The first three sizes end before offset 6426. A file of 7000 bytes holds 574 of the
    // palette's 768 bytes, and one of 7193 lacks just the last byte.
    for (const std::size_t size : {0, 100, 767, 7000, 7193}) {
        write_file("LOOKUP.DAT", game_bytes(size));
        os::FileHandle file = open_game_file_for_reading("LOOKUP.DAT");
        GamePalette colours;
        EXPECT_FALSE(read_palette_at(file.file, 6426, colours)) << size;
    }
    // 6426 + 768 = 7194, the smallest file that holds the whole palette.
    write_file("LOOKUP.DAT", game_bytes(7194));
    os::FileHandle file = open_game_file_for_reading("LOOKUP.DAT");
    GamePalette colours;
    EXPECT_TRUE(read_palette_at(file.file, 6426, colours));
}

TEST_F(GameStores, ControlCodesAreColourValues) {
    // 10, 13 and 26 are line feed, carriage return and Ctrl-Z in a text file; here only bytes.
    std::string bytes = game_bytes(768);
    // Nine bytes replace nine, so the length stays 768. The codes stand in several orders, CR LF
    // among them, because a stream in text mode could change or stop at such bytes.
    bytes.replace(0, 9, "\x0a\x0d\x1a\x0d\x0a\x1a\x1a\x0a\x0d");
    // The old file is 132 bytes longer than a palette, so the later comparison also shows that its
    // tail is gone.
    write_file("PALETTE.DAT", game_bytes(900, 3));
    {
        GamePaletteTarget target = open_game_palette_for_update("PALETTE.DAT");
        ASSERT_TRUE(target.handle.is_open());
        ASSERT_TRUE(replace_with_palette(target.handle.file, palette_of(bytes)));
        ASSERT_TRUE(target.handle.close());
    }
    EXPECT_EQ(read_file("PALETTE.DAT"), bytes);
    os::FileHandle file = open_game_file_for_reading("PALETTE.DAT");
    GamePalette colours;
    ASSERT_TRUE(read_palette_at(file.file, 0, colours));
    EXPECT_EQ(std::memcmp(colours.bytes, bytes.data(), 768), 0);
}

TEST_F(GameStores, UpdateInsideLookupChangesOnlyThePalettesBytes) {
    const std::string lookup = game_bytes(10266);
    const std::string colours = game_bytes(768, 99);
    write_file("LOOKUP.DAT", lookup);
    {
        os::FileHandle file = open_lookup_for_update("LOOKUP.DAT");
        ASSERT_TRUE(file.is_open());
        ASSERT_TRUE(write_palette_at(file.file, lookup_palette(0).fixed_offset, palette_of(colours)));
        ASSERT_TRUE(file.close());
    }
    // The expected file is built from the original by swapping the same 768 bytes, so a change
    // before, after or in the length would show.
    std::string expected = lookup;
    expected.replace(6426, 768, colours);
    EXPECT_EQ(read_file("LOOKUP.DAT"), expected);  // 10,266 bytes still
}

TEST_F(GameStores, UpdatePastTheEndOfAShortLookupFillsTheGapWithZeros) {
    const std::string lookup = game_bytes(8000);
    const std::string colours = game_bytes(768, 99);
    write_file("LOOKUP.DAT", lookup);
    {
        os::FileHandle file = open_lookup_for_update("LOOKUP.DAT");
        ASSERT_TRUE(write_palette_at(file.file, lookup_palette(3).fixed_offset, palette_of(colours)));
        ASSERT_TRUE(file.close());
    }
    // The palette belongs at 8730, which is 730 bytes past the end at 8000. With its 768 bytes the
    // file ends at 9498.
    EXPECT_EQ(read_file("LOOKUP.DAT"), lookup + std::string(730, '\0') + colours);  // 9,498 bytes
}

TEST_F(GameStores, UpdateOfAPaletteThatOverlapsTheEnd) {
    const std::string lookup = game_bytes(9000);
    const std::string colours = game_bytes(768, 99);
    write_file("LOOKUP.DAT", lookup);
    {
        os::FileHandle file = open_lookup_for_update("LOOKUP.DAT");
        ASSERT_TRUE(write_palette_at(file.file, 8730, palette_of(colours)));
        ASSERT_TRUE(file.close());
    }
    // The last 270 old bytes, from 8730 to 9000, are overwritten, and the other 498 bytes of the
    // palette make the file longer.
    EXPECT_EQ(read_file("LOOKUP.DAT"), lookup.substr(0, 8730) + colours);
}

TEST_F(GameStores, LookupForUpdateMustExist) {
    EXPECT_FALSE(open_lookup_for_update("LOOKUP.DAT").is_open());
    // A failed open must not leave an empty file behind, as a mode that creates files would.
    EXPECT_FALSE(std::filesystem::exists("LOOKUP.DAT"));
}

TEST_F(GameStores, GamePaletteReplacesTheWholeFile) {
    const std::string colours = game_bytes(768, 5);
    // The old file is much longer than a palette, one byte longer, or shorter, so the result must
    // be 768 bytes whether the file shrinks or grows.
    for (const std::size_t size : {40000, 769, 100}) {
        const std::string old = game_bytes(size, 8);
        write_file("PALETTE.DAT", old);
        GamePaletteTarget target = open_game_palette_for_update("PALETTE.DAT");
        ASSERT_TRUE(target.handle.is_open());
        EXPECT_FALSE(target.created);
        // Opening keeps the old contents: they go only when the new palette is written.
        EXPECT_EQ(read_file("PALETTE.DAT"), old);
        ASSERT_TRUE(replace_with_palette(target.handle.file, palette_of(colours)));
        ASSERT_TRUE(target.handle.close());
        EXPECT_EQ(read_file("PALETTE.DAT"), colours) << size;
    }
}

TEST_F(GameStores, GamePaletteIsCreatedWhenAbsent) {
    GamePaletteTarget target = open_game_palette_for_update("PALETTE.DAT");
    ASSERT_TRUE(target.handle.is_open());
    EXPECT_TRUE(target.created);
    // The file exists, empty, as soon as it is opened. The created flag is how a caller can tell
    // that it was not there before.
    EXPECT_EQ(std::filesystem::file_size("PALETTE.DAT"), 0u);
}

TEST_F(GameStores, WritingToAFullDiskFails) {
    // Linux's /dev/full accepts opening but fails writes for lack of space. A palette can fit in
    // the stream's buffer, so the functions must push it out before returning to notice the
    // failure.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    const GamePalette colours = palette_of(game_bytes(768));
    {
        os::FileHandle file("/dev/full", "r+b");
        ASSERT_TRUE(file.is_open());
        EXPECT_FALSE(write_palette_at(file.file, 6426, colours));
    }
    // A second handle is opened so that no buffered bytes or error state from the first write can
    // cause this failure.
    os::FileHandle file("/dev/full", "r+b");
    EXPECT_FALSE(replace_with_palette(file.file, colours));
}

TEST_F(GameStores, SameFileByIdentity) {
    write_file("LOOKUP.DAT", "a");
    // Both files hold the same byte, so comparing contents would wrongly call them one file.
    write_file("OTHER.DAT", "a");
    std::filesystem::create_directory("sub");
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
    // A missing or empty name on the first side, and a missing one on the second, give false
    // rather than an error.
    EXPECT_FALSE(os::is_same_file("NEW.PAL", "LOOKUP.DAT"));
    EXPECT_FALSE(os::is_same_file("", "LOOKUP.DAT"));
    EXPECT_FALSE(os::is_same_file("LOOKUP.DAT", "MISSING.DAT"));
}
