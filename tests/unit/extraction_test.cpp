/*
 * Runs the two palette extractions from start to finish on queued key presses and small generated
 * game files, then checks the return value, the frames drawn, the last message and the files left
 * on disk. Keys have to be queued before the call, since the operation consumes them while it
 * runs: the first ones answer the filename prompt and a space closes the message that follows. A
 * return of 0 goes with the dumped message, 1 with an error message or with escape at the prompt.
 * Loops call headless::reset before each round, so that frame 0 is again that round's own prompt.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "operation_messages.h"
#include "shell/operations.h"
#include "palette_fixtures.h"

using namespace fixtures;
using namespace fixtures::extraction_messages;
using shell::extract_game_palette;
using shell::extract_lookup_palette;

namespace {

using Extraction = OperationTest;

}  // namespace

TEST_F(Extraction, EachLookupPaletteWithItsDefaultName) {
    // The five palettes lie back to back, 768 bytes each, in index order: 6426 + 768 = 7194, and
    // so on up to 9498.
    const struct { int index; const char* name; std::size_t offset; } cases[] = {
        {0, "D3DWATER.PAL", 6426}, {1, "D3DNVIS.PAL", 7194}, {2, "D3DTITLE.PAL", 7962},
        {3, "D3D3DR.PAL", 8730}, {4, "D3DEP1.PAL", 9498},
    };
    // 10266 is 9498 + 768, so the last palette ends exactly at the end of the file and a read even
    // one byte too far would fail.
    const std::string lookup = lookup_bytes(10266);
    write_file("LOOKUP.DAT", lookup);
    for (const auto& c : cases) {
        headless::reset();
        headless::push_keys({enter, ' '});
        EXPECT_EQ(extract_lookup_palette(c.index), 0) << c.name;
        // The prompt offered the palette's name, and the message came up once.
        ASSERT_EQ(headless::frames_seen(), 2);
        EXPECT_TRUE(headless::frame_shows(0, "Enter the filename to write to:"));
        EXPECT_TRUE(headless::frame_shows(0, c.name));
        EXPECT_TRUE(last_message_is(false, dumped)) << c.name;
        // The expected text is made from the table's own offset, so a palette read from a
        // neighbour's place would not match.
        EXPECT_EQ(read_file(c.name), jasc_text_of(std::string_view(lookup).substr(c.offset, 768))) << c.name;
    }
    EXPECT_EQ(read_file("LOOKUP.DAT"), lookup);
}

TEST_F(Extraction, GamePaletteIsTheStartOfPaletteDat) {
    // Longer than the 768 bytes of a palette, so the test also shows that whatever follows them is
    // ignored.
    const std::string game = game_bytes(2000);
    write_file("PALETTE.DAT", game);
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_game_palette(), 0);
    EXPECT_TRUE(headless::frame_shows(0, "GAME.PAL"));
    EXPECT_TRUE(last_message_is(false, dumped));
    const std::string text = read_file("GAME.PAL");
    EXPECT_EQ(text, jasc_text_of(game.substr(0, 768)));
    // Three header lines and one line for each of the 256 colours.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 259);
}

// The bytes are 13, 26 and 10, which a text-mode read on Windows would translate or take for the
// end of the file. The source must therefore be read as binary.
TEST_F(Extraction, ControlCodesInTheGameFileAreColours) {
    std::string game = game_bytes(768);
    game.replace(0, 3, "\x0d\x1a\x0a");
    write_file("PALETTE.DAT", game);
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_game_palette(), 0);
    // Levels are written multiplied by 4: 13, 26 and 10 become 52, 104 and 40. The header takes 21
    // characters and this first colour 11, hence the 32.
    EXPECT_EQ(read_file("GAME.PAL").substr(0, 32), "JASC-PAL\r\n0100\r\n256\r\n52 104 40\r\n");
}

TEST_F(Extraction, TypedNameAndAnExistingFileIsReplaced) {
    const std::string game = game_bytes(768);
    write_file("PALETTE.DAT", game);
    std::filesystem::create_directory("pal");
    // The old file is longer than any palette text can be (at most 21 + 256 x 13 = 3349
    // characters), so a file overwritten without being truncated would keep a tail of z and fail
    // the comparison.
    write_file("pal/mine.pal", std::string(5000, 'z'));
    type_name("pal/mine.pal");
    headless::push_keys({' '});
    EXPECT_EQ(extract_game_palette(), 0);
    EXPECT_TRUE(last_message_is(false, dumped));
    EXPECT_EQ(read_file("pal/mine.pal"), jasc_text_of(game));
    EXPECT_FALSE(std::filesystem::exists("GAME.PAL"));
}

// A name typed in one call must not become the offer of the next, even for the same palette.
TEST_F(Extraction, EachCallStartsFromTheDefaultName) {
    write_file("LOOKUP.DAT", lookup_bytes(10266));
    type_name("OTHER.PAL");
    headless::push_keys({' '});
    EXPECT_EQ(extract_lookup_palette(1), 0);
    headless::reset();
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_lookup_palette(1), 0);
    EXPECT_TRUE(headless::frame_shows(0, "D3DNVIS.PAL"));
    EXPECT_FALSE(headless::frame_shows(0, "OTHER.PAL"));
    EXPECT_EQ(listing(), "D3DNVIS.PAL LOOKUP.DAT OTHER.PAL ");
}

TEST_F(Extraction, EscapeAtThePromptDoesNothing) {
    // Neither game file exists: opening one would show a message.
    headless::push_keys({'x', escape});
    // Two frames here, the prompt before and after the x, and one more in the next call. With no
    // reset between them the count reaches 3.
    EXPECT_EQ(extract_lookup_palette(0), 1);
    headless::push_keys({escape});
    EXPECT_EQ(extract_game_palette(), 1);
    EXPECT_EQ(headless::frames_seen(), 3);
    EXPECT_EQ(headless::keys_left(), 0);
    EXPECT_EQ(listing(), "");
}

TEST_F(Extraction, MissingGameFile) {
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_lookup_palette(0), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_lookup));
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_game_palette(), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_game_palette));
    // The source has to be opened before the output is created, or a failed extraction would leave
    // an empty palette file behind.
    EXPECT_EQ(listing(), "");  // no output file either
}

// On Linux fopen can open a directory for reading and only the read fails, yet the message
// expected here is the one for a file that cannot be opened.
TEST_F(Extraction, GameFileThatIsADirectoryCannotBeOpened) {
    std::filesystem::create_directory("LOOKUP.DAT");
    std::filesystem::create_directory("PALETTE.DAT");
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_lookup_palette(1), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_lookup));
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_game_palette(), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_game_palette));
    EXPECT_EQ(listing(), "LOOKUP.DAT PALETTE.DAT ");
}

TEST_F(Extraction, GameFileThatEndsBeforeThePalette) {
    // Palette 0 ends at 7194 and palette 4 at 10266, so 7193 and 10265 are one byte short. 6426
    // stops just where palette 0 would begin, and the sizes 100 and 0 end well before palette 2
    // starts.
    const struct { int index; std::size_t size; } cases[] = {
        {0, 7193}, {0, 6426}, {4, 10265}, {2, 100}, {2, 0},
    };
    for (const auto& c : cases) {
        write_file("LOOKUP.DAT", lookup_bytes(c.size));
        headless::reset();
        headless::push_keys({enter, ' '});
        EXPECT_EQ(extract_lookup_palette(c.index), 1);
        EXPECT_TRUE(last_message_is(true, {"Error reading LOOKUP.DAT!", "The file ends before the palette does. It",
                                           "may be damaged or belong to another game."}))
            << c.size;
        EXPECT_EQ(listing(), "LOOKUP.DAT ") << c.size;
    }
    // Removed so that the listing below can show PALETTE.DAT alone.
    std::filesystem::remove("LOOKUP.DAT");
    write_file("PALETTE.DAT", game_bytes(100));
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_game_palette(), 1);
    EXPECT_TRUE(last_message_is(true, {"Error reading PALETTE.DAT!", "The file ends before the palette does. It",
                                       "may be damaged or belong to another game."}));
    EXPECT_EQ(listing(), "PALETTE.DAT ");
}

TEST_F(Extraction, OutputThatCannotBeCreated) {
    write_file("LOOKUP.DAT", lookup_bytes(10266));
    std::filesystem::create_directory("ADIR");
    for (const char* name : {"missing/D3DWATER.PAL", "ADIR", ""}) {
        headless::reset();
        type_name(name);
        headless::push_keys({' '});
        EXPECT_EQ(extract_lookup_palette(0), 1) << name;
        EXPECT_TRUE(last_message_is(true, cannot_create)) << name;
    }
    EXPECT_EQ(listing(), "ADIR LOOKUP.DAT ");
}

TEST_F(Extraction, ReadOnlyOutputKeepsItsContents) {
    write_file("LOOKUP.DAT", lookup_bytes(10266));
    write_file("D3DWATER.PAL", "old contents");
    Unwritable locked("D3DWATER.PAL");
    // Without the protection the extraction would simply replace the file, and the test would say
    // nothing.
    if (!locked.made) GTEST_SKIP() << "cannot make a file read-only here";
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_lookup_palette(0), 1);
    EXPECT_TRUE(last_message_is(true, cannot_create));
    EXPECT_EQ(read_file("D3DWATER.PAL"), "old contents");
}

TEST_F(Extraction, OutputNameThatLeadsToTheGameFile) {
    const std::string lookup = lookup_bytes(10266);
    const std::string game = game_bytes(768, 4);
    write_file("LOOKUP.DAT", lookup);
    write_file("PALETTE.DAT", game);
    std::filesystem::create_hard_link("LOOKUP.DAT", "LINKED.PAL");
#ifdef _WIN32
    // Symbolic links need a privilege on Windows, and wine has none: another hard link instead.
    std::filesystem::create_hard_link("PALETTE.DAT", "POINTS.PAL");
#else
    std::filesystem::create_symlink("PALETTE.DAT", "POINTS.PAL");
#endif
    const std::string absolute = (directory.path / "LOOKUP.DAT").string();
    // Four spellings of one file: the plain name, a relative path, a hard link and an absolute
    // path. Comparing names as text would miss some of them, and opening any for output would
    // truncate the palette's own source.
    for (const char* name : {"LOOKUP.DAT", "./LOOKUP.DAT", "LINKED.PAL", absolute.c_str()}) {
        headless::reset();
        type_name(name);
        headless::push_keys({' '});
        EXPECT_EQ(extract_lookup_palette(3), 1) << name;
        EXPECT_TRUE(last_message_is(true, would_replace_source)) << name;
    }
    for (const char* name : {"PALETTE.DAT", "POINTS.PAL"}) {
        headless::reset();
        type_name(name);
        headless::push_keys({' '});
        EXPECT_EQ(extract_game_palette(), 1) << name;
        EXPECT_TRUE(last_message_is(true, would_replace_source)) << name;
    }
    EXPECT_EQ(read_file("LOOKUP.DAT"), lookup);
    EXPECT_EQ(read_file("PALETTE.DAT"), game);
    // Nor is any of the game's data files, in any case and wherever it stands: the game would load
    // the palette text as its data.
    std::filesystem::create_directory("mod");
    // The source is now LOOKUP.DAT, so PALETTE.DAT is refused as game data and not as the source.
    // DUKE3D.GRP and mod/LOOKUP.DAT do not exist, so they can only be refused by name, and mod was
    // created so that a missing directory is not the reason.
    for (const char* name : {"PALETTE.DAT", "palette.dat", "mod/LOOKUP.DAT", "DUKE3D.GRP"}) {
        headless::reset();
        type_name(name);
        headless::push_keys({' '});
        EXPECT_EQ(extract_lookup_palette(0), 1) << name;
        EXPECT_TRUE(last_message_is(true, would_replace_game_data)) << name;
    }
    EXPECT_EQ(read_file("PALETTE.DAT"), game);
    EXPECT_FALSE(std::filesystem::exists("mod/LOOKUP.DAT"));
    EXPECT_FALSE(std::filesystem::exists("DUKE3D.GRP"));
    // Another game's file names are ordinary names here: WATER.PAL is Blood's, and no Blood file
    // is in this directory.
    headless::reset();
    type_name("WATER.PAL");
    headless::push_keys({' '});
    EXPECT_EQ(extract_lookup_palette(0), 0);
    EXPECT_TRUE(last_message_is(false, dumped));
    EXPECT_TRUE(read_file("WATER.PAL").starts_with("JASC-PAL")) << read_file("WATER.PAL");
}

// /dev/full opens normally and fails each write for lack of space. A text this short may fit in an
// output buffer, so the error may surface only when the buffer is flushed or the file closed, and
// it has to be checked there too.
TEST_F(Extraction, FullDiskIsAWriteError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    write_file("LOOKUP.DAT", lookup_bytes(10266));
    std::filesystem::create_symlink("/dev/full", "FULL.PAL");
    for (const char* name : {"/dev/full", "FULL.PAL"}) {
        headless::reset();
        type_name(name);
        headless::push_keys({' '});
        EXPECT_EQ(extract_lookup_palette(0), 1) << name;
        EXPECT_TRUE(last_message_is(true, cannot_write)) << name;
    }
    // The device is still there: a file the program did not create is never removed.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_symlink("FULL.PAL"));
}
