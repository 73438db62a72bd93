/*
 * Checks the operations that pack a text palette of 256 colours into 768 bytes and write it to
 * PALETTE.DAT or into LOOKUP.DAT. A test puts files into the current directory, queues the keys
 * for the prompt and the message box, calls the operation, then compares the last message, the
 * bytes on disk and the result, 0 for success and 1 for failure or Escape. The first argument of
 * last_message_is is true for errors and false for success. The failure tests also pin down that
 * the target is checked before the palette file, and that a rejected palette file leaves the
 * target unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "operation_messages.h"
#include "shell/operations.h"
#include "palette_fixtures.h"

using namespace fixtures;
using namespace fixtures::update_messages;
using shell::extract_lookup_palette;
using shell::update_game_palette;
using shell::update_lookup_palette;

namespace {

using Update = OperationTest;

// 21 bytes, 10 + 6 + 5. The initialisation of bad_files reads it, so this definition has to stay
// above that one.
const std::string header = "JASC-PAL\r\n0100\r\n256\r\n";

// Palette text files that fail their checks, each with the message it gives.
struct BadFile {
    const char* what;
    std::string text;
    // The lines of the expected message. Views own no text, so what they point at must outlive the
    // table, as string literals do.
    std::vector<std::string_view> message;
};

// The version case carries all 256 colours after its header, taken from jasc_text_of without the
// first 21 bytes, so only 0200 can be the reason for its message. The last three have a good
// header and share one message: too few colours, a letter in place of one character well past the
// header, and no colours at all.
const BadFile bad_files[] = {
    {"format", "RIFF\r\n0100\r\n256\r\n",
     {"Error validating palette file!", "This palette file appears to be in a format",
      "other than Paint Shop Pro format. This program", "works only with Paint Shop Pro palette files."}},
    {"version", "JASC-PAL\r\n0200\r\n256\r\n" + jasc_text_of(game_bytes(768)).substr(21),
     {"Error validating palette file!", "This palette file appears to be in a version",
      "other than 0100. This program works only with", "Paint Shop Pro palettes of version 0100."}},
    {"size", "JASC-PAL\r\n0100\r\n16\r\n0 0 0\r\n",
     {"Error validating palette file!", "This palette file appears to be for a palette",
      "size other than 256 colours. This program works", "only with Paint Shop Pro palettes of 256 colours."}},
    {"ten colours", header + "4 8 12\r\n4 8 12\r\n4 8 12\r\n4 8 12\r\n4 8 12\r\n"
                             "4 8 12\r\n4 8 12\r\n4 8 12\r\n4 8 12\r\n4 8 12\r\n",
     incomplete},
    {"a word", jasc_text_of(game_bytes(768)).replace(500, 1, "x"), incomplete},
    {"empty colour data", header, incomplete},
};

}  // namespace

TEST_F(Update, EachLookupPaletteChangesOnlyItsBytes) {
    const std::string lookup = lookup_bytes(10266);
    write_file("LOOKUP.DAT", lookup);
    // Carries over from pass to pass, so each comparison also proves that the palettes written
    // earlier are still in place.
    std::string expected = lookup;
    for (int index = 0; index < 5; ++index) {
        const std::string colours = game_bytes(768, 100 + static_cast<unsigned>(index));
        const char* names[] = {"D3DWATER.PAL", "D3DNVIS.PAL", "D3DTITLE.PAL", "D3D3DR.PAL", "D3DEP1.PAL"};
        write_file(names[index], palette_file_for(colours));
        headless::reset();
        headless::push_keys({enter, ' '});
        EXPECT_EQ(update_lookup_palette(index), 0) << index;
        EXPECT_TRUE(headless::frame_shows(0, "Enter the filename to update from:"));
        EXPECT_TRUE(headless::frame_shows(0, names[index]));
        ASSERT_EQ(headless::frames_seen(), 2);
        EXPECT_TRUE(last_message_is(false, lookup_updated)) << index;
        // The palettes lie one after another from byte 6426: index 3 starts at 6426 + 2304 = 8730,
        // and index 4 ends at 10266, exactly the file's length.
        expected.replace(6426 + 768 * static_cast<std::size_t>(index), 768, colours);
        EXPECT_EQ(read_file("LOOKUP.DAT"), expected) << index;
    }
}

TEST_F(Update, ExtractedPaletteWrittenBackLeavesLookupTheSame) {
    const std::string lookup = lookup_bytes(10266);
    write_file("LOOKUP.DAT", lookup);
    headless::push_keys({enter, ' '});
    ASSERT_EQ(extract_lookup_palette(1), 0);
    // Enter accepts the same offered name at both prompts, so the update reads the file just
    // extracted.
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(1), 0);
    EXPECT_EQ(read_file("LOOKUP.DAT"), lookup);
}

TEST_F(Update, ShortLookupGrowsToThePalettesEndWithZerosBetween) {
    const std::string lookup = lookup_bytes(8000);
    const std::string colours = game_bytes(768, 7);
    write_file("LOOKUP.DAT", lookup);
    write_file("D3D3DR.PAL", palette_file_for(colours));
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(3), 0);
    // Palette 3 starts at 8730, 730 bytes past the old end at 8000. The file then ends with that
    // palette at 9498; no room is added for palette 4.
    EXPECT_EQ(read_file("LOOKUP.DAT"), lookup + std::string(730, '\0') + colours);
}

TEST_F(Update, GamePaletteHoldsTheNewPaletteOnly) {
    const std::string colours = game_bytes(768, 3);
    write_file("GAME.PAL", palette_file_for(colours));
    // Much longer than 768 bytes, so old bytes left behind the new palette would show in the
    // comparison.
    write_file("PALETTE.DAT", game_bytes(40000, 9));
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_game_palette(), 0);
    EXPECT_TRUE(headless::frame_shows(0, "GAME.PAL"));
    EXPECT_TRUE(last_message_is(false, game_palette_updated));
    EXPECT_EQ(read_file("PALETTE.DAT"), colours);
}

TEST_F(Update, MissingGamePaletteIsCreated) {
    const std::string colours = game_bytes(768, 3);
    write_file("new.pal", palette_file_for(colours));
    type_name("new.pal");
    headless::push_keys({' '});
    EXPECT_EQ(update_game_palette(), 0);
    EXPECT_TRUE(last_message_is(false, game_palette_updated));
    EXPECT_EQ(read_file("PALETTE.DAT"), colours);
}

TEST_F(Update, NumbersBecomeSingleBytes) {
    // 40, 52 and 104 become 10, 13 and 26: written as they are, no CR before the 10. The file
    // is in another layout: LF line ends, four numbers to a line, signs and wrapping values.
    std::string text = "JASC-PAL\n0100\n256\n40 52 104 -1\n300 +8";
    // Values wrap to a byte and are then divided by 4: -1 becomes 255 and then 63 (0x3f), 300
    // becomes 44 and then 11 (0x0b), +8 gives 2.
    std::string expected = std::string("\x0a\x0d\x1a\x3f\x0b\x02", 6);
    // Six numbers are in the text already. The first two added here complete the line of 300 and
    // +8, and the last one, 252, ends the file without a line end.
    for (int n = 6; n < 768; ++n) {
        text += n % 4 == 0 ? "\n" : " ";
        text += std::to_string(n % 64 * 4);
        expected += static_cast<char>(n % 64);
    }
    write_file("GAME.PAL", text);
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_game_palette(), 0);
    EXPECT_EQ(read_file("PALETTE.DAT"), expected);
}

TEST_F(Update, BadPaletteFilesLeaveLookupAlone) {
    const std::string lookup = lookup_bytes(10266);
    write_file("LOOKUP.DAT", lookup);
    for (const BadFile& bad : bad_files) {
        write_file("D3DWATER.PAL", bad.text);
        headless::reset();
        headless::push_keys({enter, ' '});
        EXPECT_EQ(update_lookup_palette(0), 1) << bad.what;
        EXPECT_TRUE(last_message_is(true, bad.message)) << bad.what;
        EXPECT_EQ(read_file("LOOKUP.DAT"), lookup) << bad.what;
    }
}

TEST_F(Update, BadPaletteFilesLeaveGamePaletteAlone) {
    const std::string game = game_bytes(1000);
    for (const BadFile& bad : bad_files) {
        write_file("GAME.PAL", bad.text);
        // An existing PALETTE.DAT keeps its contents; one that was not there is not left behind.
        for (const bool existed : {true, false}) {
            if (existed) write_file("PALETTE.DAT", game);
            headless::reset();
            headless::push_keys({enter, ' '});
            EXPECT_EQ(update_game_palette(), 1) << bad.what;
            EXPECT_TRUE(last_message_is(true, bad.message)) << bad.what;
            if (existed)
                EXPECT_EQ(read_file("PALETTE.DAT"), game) << bad.what;
            else
                EXPECT_FALSE(std::filesystem::exists("PALETTE.DAT")) << bad.what;
            // Gives the pass without a file its clean start; with nothing to remove, the call just
            // returns false.
            std::filesystem::remove("PALETTE.DAT");
        }
    }
}

TEST_F(Update, MissingPaletteFile) {
    const std::string lookup = lookup_bytes(10266);
    write_file("LOOKUP.DAT", lookup);
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(2), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_palette_file));
    EXPECT_EQ(read_file("LOOKUP.DAT"), lookup);

    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_game_palette(), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_palette_file));
    EXPECT_EQ(listing(), "LOOKUP.DAT ");  // no PALETTE.DAT left behind
}

// On POSIX systems fopen can open a directory for reading, and only the first read fails; the
// message must be the open error even so.
TEST_F(Update, PaletteFileThatIsADirectoryCannotBeOpened) {
    const std::string lookup = lookup_bytes(10266);
    write_file("LOOKUP.DAT", lookup);
    std::filesystem::create_directory("D3DWATER.PAL");
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(0), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_palette_file));
    EXPECT_EQ(read_file("LOOKUP.DAT"), lookup);
}

#ifndef _WIN32
TEST_F(Update, DanglingLinkNamedGamePaletteIsLeftAsItWas) {
    // Not taken for a missing PALETTE.DAT: nothing is created through it, and it stays.
    std::filesystem::create_symlink("elsewhere.dat", "PALETTE.DAT");
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_game_palette(), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_game_palette));
    // is_symlink looks at the link itself, where exists would follow it and answer false. The
    // listing then shows that no elsewhere.dat was created.
    EXPECT_TRUE(std::filesystem::is_symlink("PALETTE.DAT"));
    EXPECT_EQ(listing(), "PALETTE.DAT ");
}
#endif

TEST_F(Update, MissingLookupIsReportedFirstAndNotCreated) {
    // The palette file is missing too, but the target is checked first.
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(0), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_lookup));
    EXPECT_EQ(listing(), "");
}

TEST_F(Update, EscapeAtThePromptDoesNothing) {
    headless::push_keys({'x', escape});
    EXPECT_EQ(update_lookup_palette(0), 1);
    headless::push_keys({escape});
    EXPECT_EQ(update_game_palette(), 1);
    // Counts both calls, as nothing is reset between them: two frames for x and Escape, one for
    // the second Escape.
    EXPECT_EQ(headless::frames_seen(), 3);  // no message box: no file was opened
    EXPECT_EQ(listing(), "");               // and PALETTE.DAT was not created
}

TEST_F(Update, ReadOnlyLookupIsReportedBeforeThePaletteFile) {
    const std::string lookup = lookup_bytes(10266);
    write_file("LOOKUP.DAT", lookup);
    // Has to follow write_file, which needs the file writable. D3DWATER.PAL is missing here, so
    // the message tells which file was tried first.
    Unwritable locked("LOOKUP.DAT");
    if (!locked.made) GTEST_SKIP() << "cannot make a file read-only here";
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(0), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_lookup));
    EXPECT_EQ(read_file("LOOKUP.DAT"), lookup);
}

TEST_F(Update, ReadOnlyGamePaletteKeepsItsContents) {
    const std::string game = game_bytes(768);
    write_file("PALETTE.DAT", game);
    write_file("GAME.PAL", palette_file_for(game_bytes(768, 2)));
    Unwritable locked("PALETTE.DAT");
    if (!locked.made) GTEST_SKIP() << "cannot make a file read-only here";
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_game_palette(), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_game_palette));
    EXPECT_EQ(read_file("PALETTE.DAT"), game);
}

TEST_F(Update, GamePaletteThatCannotBeCreated) {
    write_file("GAME.PAL", palette_file_for(game_bytes(768, 2)));
    // A directory in the way cannot be opened as a file, nor can a file be created there.
    std::filesystem::create_directory("PALETTE.DAT");
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_game_palette(), 1);
    EXPECT_TRUE(last_message_is(true, cannot_open_game_palette));
    // A clean-up that removes its target after a failure could delete an empty directory, so it
    // must still be there.
    EXPECT_TRUE(std::filesystem::is_directory("PALETTE.DAT"));
}

// On Linux /dev/full opens normally and fails writes as a full disk would. Buffered output may
// report that only when it is flushed or closed, so 768 bytes can seem written until then.
TEST_F(Update, FullDiskIsAWriteError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    write_file("D3DWATER.PAL", palette_file_for(game_bytes(768)));
    write_file("GAME.PAL", palette_file_for(game_bytes(768)));
    std::filesystem::create_symlink("/dev/full", "LOOKUP.DAT");
    std::filesystem::create_symlink("/dev/full", "PALETTE.DAT");
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(0), 1);
    EXPECT_TRUE(last_message_is(true, {"Error writing LOOKUP.DAT!", "The disk may be full, or the file may have",
                                       "become unavailable while it was written."}));
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_game_palette(), 1);
    EXPECT_TRUE(last_message_is(true, {"Error writing PALETTE.DAT!", "The disk may be full, or the file may have",
                                       "become unavailable while it was written."}));
    // Neither name was created by the program, so both stay.
    EXPECT_TRUE(std::filesystem::is_symlink("LOOKUP.DAT"));
    EXPECT_TRUE(std::filesystem::is_symlink("PALETTE.DAT"));
}
