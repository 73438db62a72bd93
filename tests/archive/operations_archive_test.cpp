// The interactive operations in a directory that holds only the game's archive, as a real
// installation does: the palettes are read from DUKE3D.GRP, a LOOKUP.DAT update makes the loose
// file, and the archive itself never changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "operation_messages.h"
#include "shell/operations.h"
#include "palette_fixtures.h"
#include "support/grp_writer.h"

using namespace fixtures;
namespace extraction = fixtures::extraction_messages;
namespace update = fixtures::update_messages;
using grp_writer::make_grp;
using shell::extract_game_palette;
using shell::extract_lookup_palette;
using shell::update_game_palette;
using shell::update_lookup_palette;

namespace {

const char* const default_names[] = {"D3DWATER.PAL", "D3DNVIS.PAL", "D3DTITLE.PAL", "D3D3DR.PAL", "D3DEP1.PAL"};

const std::string lookup_member = lookup_bytes(10266, 21);
const std::string palette_member = game_bytes(768 + 65536, 22);
// The archive's other members come first, so that its members do not start where a loose file
// would: reading from the wrong place shows.
const std::string game_grp = make_grp({{"TILES000.ART", game_bytes(1000, 23)}, {"LOOKUP.DAT", lookup_member},
                                       {"palette.dat", palette_member}, {"GAME.CON", "define"}});

// Archives that hold no usable LOOKUP.DAT or PALETTE.DAT: with each, everything is as without one.
const struct {
    const char* what;
    std::string grp;
} unusable_archives[] = {
    {"without the game files", make_grp({{"TILES000.ART", "art"}, {"GAME.CON", "define"}})},
    {"not an archive", "KENSILVERMAN" + game_grp.substr(12)},
    {"a count no file could hold", grp_writer::with_count(game_grp, 0x10000000)},
    {"directory cut short", grp_writer::cut_to(game_grp, 70)},
    {"members cut short", grp_writer::cut_to(game_grp, game_grp.size() - 1)},
    {"a member that runs past the end", grp_writer::with_member_size(game_grp, 1, 0xFFFFFF00)},
};

struct ArchiveOnly : OperationTest {
    void SetUp() override {
        OperationTest::SetUp();
        write_file("DUKE3D.GRP", game_grp);
    }
};

}  // namespace

TEST_F(ArchiveOnly, EachPaletteIsExtractedFromTheArchive) {
    for (int index = 0; index < 5; ++index) {
        headless::reset();
        headless::push_keys({enter, ' '});
        EXPECT_EQ(extract_lookup_palette(index), 0) << index;
        EXPECT_TRUE(last_message_is(false, extraction::dumped)) << index;
        const std::size_t offset = 6426 + 768 * static_cast<std::size_t>(index);
        EXPECT_EQ(read_file(default_names[index]), jasc_text_of(std::string_view(lookup_member).substr(offset, 768)))
            << index;
    }
    headless::reset();
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_game_palette(), 0);
    EXPECT_TRUE(last_message_is(false, extraction::dumped));
    EXPECT_EQ(read_file("GAME.PAL"), jasc_text_of(palette_member));
    EXPECT_EQ(read_file("DUKE3D.GRP"), game_grp);
    EXPECT_EQ(listing(), "D3D3DR.PAL D3DEP1.PAL D3DNVIS.PAL D3DTITLE.PAL D3DWATER.PAL DUKE3D.GRP GAME.PAL ");
}

TEST_F(ArchiveOnly, UpdatingALookupPaletteMakesTheLooseFile) {
    const std::string colours = game_bytes(768, 30);
    write_file("D3DTITLE.PAL", palette_file_for(colours));
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(2), 0);
    EXPECT_TRUE(last_message_is(false, update::lookup_updated));
    std::string expected = lookup_member;
    expected.replace(7962, 768, colours);
    EXPECT_EQ(read_file("LOOKUP.DAT"), expected);
    EXPECT_EQ(read_file("DUKE3D.GRP"), game_grp);
    EXPECT_EQ(listing(), "D3DTITLE.PAL DUKE3D.GRP LOOKUP.DAT ");

    // From then on the loose file is the one read and updated.
    const std::string more = game_bytes(768, 31);
    write_file("D3DWATER.PAL", palette_file_for(more));
    headless::reset();
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(0), 0);
    expected.replace(6426, 768, more);
    EXPECT_EQ(read_file("LOOKUP.DAT"), expected);
    headless::reset();
    type_name("TITLE2.PAL");
    headless::push_keys({' '});
    EXPECT_EQ(extract_lookup_palette(2), 0);
    EXPECT_EQ(read_file("TITLE2.PAL"), palette_file_for(colours));
    EXPECT_EQ(read_file("DUKE3D.GRP"), game_grp);
}

TEST_F(ArchiveOnly, ALooseFileComesBeforeTheArchive) {
    const std::string loose = lookup_bytes(10266, 40);
    write_file("LOOKUP.DAT", loose);
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_lookup_palette(1), 0);
    EXPECT_EQ(read_file("D3DNVIS.PAL"), jasc_text_of(std::string_view(loose).substr(7194, 768)));
}

TEST_F(ArchiveOnly, ALooseFileInAnotherCaseIsTheOneReadAndWritten) {
    // Not the archive's copy, and no second LOOKUP.DAT beside it.
    const std::string loose = lookup_bytes(10266, 41);
    const std::string loose_palette = game_bytes(768, 42);
    write_file("lookup.dat", loose);
    write_file("Palette.Dat", loose_palette);
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_lookup_palette(1), 0);
    EXPECT_EQ(read_file("D3DNVIS.PAL"), jasc_text_of(std::string_view(loose).substr(7194, 768)));
    headless::reset();
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_game_palette(), 0);
    EXPECT_EQ(read_file("GAME.PAL"), jasc_text_of(loose_palette));

    const std::string colours = game_bytes(768, 43);
    write_file("D3DWATER.PAL", palette_file_for(colours));
    headless::reset();
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(0), 0);
    EXPECT_TRUE(last_message_is(false, update::lookup_updated));
    std::string expected = loose;
    expected.replace(6426, 768, colours);
    EXPECT_EQ(read_file("lookup.dat"), expected);
    EXPECT_EQ(read_file("DUKE3D.GRP"), game_grp);
    EXPECT_EQ(listing(), "D3DNVIS.PAL D3DWATER.PAL DUKE3D.GRP GAME.PAL Palette.Dat lookup.dat ");
}

TEST_F(ArchiveOnly, AShortMemberIsReadAsAShortFileIs) {
    // Too short for the palette: the read message, no output. An update writes the palette all
    // the same, with zeros between the member's end and the palette, as in a short loose file.
    const std::string short_lookup = lookup_bytes(8000, 50);
    write_file("DUKE3D.GRP", make_grp({{"LOOKUP.DAT", short_lookup}}));
    headless::push_keys({enter, ' '});
    EXPECT_EQ(extract_lookup_palette(3), 1);
    EXPECT_TRUE(last_message_is(true, {"Error reading LOOKUP.DAT!", "The file ends before the palette does. It",
                                       "may be damaged or belong to another game."}));
    EXPECT_EQ(listing(), "DUKE3D.GRP ");

    const std::string colours = game_bytes(768, 51);
    write_file("D3D3DR.PAL", palette_file_for(colours));
    headless::reset();
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(3), 0);
    EXPECT_EQ(read_file("LOOKUP.DAT"), short_lookup + std::string(730, '\0') + colours);
}

TEST_F(ArchiveOnly, UnusableArchivesAreAsNoArchive) {
    write_file("D3DWATER.PAL", palette_file_for(game_bytes(768, 60)));
    for (const auto& bad : unusable_archives) {
        write_file("DUKE3D.GRP", bad.grp);
        headless::reset();
        headless::push_keys({enter, ' '});
        EXPECT_EQ(extract_lookup_palette(0), 1) << bad.what;
        EXPECT_TRUE(last_message_is(true, extraction::cannot_open_lookup)) << bad.what;
        headless::push_keys({enter, ' '});
        EXPECT_EQ(extract_game_palette(), 1) << bad.what;
        EXPECT_TRUE(last_message_is(true, extraction::cannot_open_game_palette)) << bad.what;
        headless::push_keys({enter, ' '});
        EXPECT_EQ(update_lookup_palette(0), 1) << bad.what;
        EXPECT_TRUE(last_message_is(true, update::cannot_open_lookup)) << bad.what;
        EXPECT_EQ(listing(), "D3DWATER.PAL DUKE3D.GRP ") << bad.what;
        EXPECT_EQ(read_file("DUKE3D.GRP"), bad.grp) << bad.what;
    }
}

TEST_F(ArchiveOnly, AFailedUpdateCreatesNothing) {
    // The palette file is missing, then broken: the message of each, and no LOOKUP.DAT.
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(4), 1);
    EXPECT_TRUE(last_message_is(true, {"Error opening palette file!", "Make sure that the file exists."}));
    write_file("D3DEP1.PAL", "JASC-PAL\r\n0100\r\n16\r\n0 0 0\r\n");
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_lookup_palette(4), 1);
    EXPECT_TRUE(last_message_is(true, {"Error validating palette file!", "This palette file appears to be for a palette",
                                       "size other than 256 colours. This program works",
                                       "only with Paint Shop Pro palettes of 256 colours."}));
    EXPECT_EQ(listing(), "D3DEP1.PAL DUKE3D.GRP ");
    EXPECT_EQ(read_file("DUKE3D.GRP"), game_grp);
}

TEST_F(ArchiveOnly, TheArchiveIsNoOutputFile) {
    type_name("DUKE3D.GRP");
    headless::push_keys({' '});
    EXPECT_EQ(extract_lookup_palette(0), 1);
    EXPECT_TRUE(last_message_is(true, {"Error creating output file!", "The output file would replace the game file",
                                       "that the palette is read from."}));
    EXPECT_EQ(read_file("DUKE3D.GRP"), game_grp);
}

TEST_F(ArchiveOnly, UpdatingTheGamePaletteIsAsWithoutAnArchive) {
    // PALETTE.DAT is made from the palette file alone, as ever: 768 bytes, nothing of the archive.
    const std::string colours = game_bytes(768, 70);
    write_file("GAME.PAL", palette_file_for(colours));
    headless::push_keys({enter, ' '});
    EXPECT_EQ(update_game_palette(), 0);
    EXPECT_EQ(read_file("PALETTE.DAT"), colours);
    EXPECT_EQ(read_file("DUKE3D.GRP"), game_grp);
}

// The interactive program finds the files inside whichever of the Duke engine's games' archive
// the directory holds, and its update makes the loose file beside it.
TEST_F(OperationTest, EachDukeEngineGamesArchiveIsReadAlike) {
    const std::string title = lookup_member.substr(6426 + 768 * 2, 768);
    for (const char* archive : {"REDNECK.GRP", "nam.grp", "WW2GI.GRP"}) {
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove_all(entry.path());
        write_file(archive, game_grp);
        headless::reset();
        headless::push_keys({enter, ' '});
        EXPECT_EQ(extract_lookup_palette(2), 0) << archive;
        EXPECT_EQ(read_file("D3DTITLE.PAL"), jasc_text_of(title)) << archive;

        // The title screen's colours into the water palette: a new loose LOOKUP.DAT.
        headless::reset();
        type_name("D3DTITLE.PAL");
        headless::push_keys({' '});
        EXPECT_EQ(update_lookup_palette(0), 0) << archive;
        std::string expected = lookup_member;
        expected.replace(6426, 768, title);
        EXPECT_TRUE(read_file("LOOKUP.DAT") == expected) << archive;
        EXPECT_EQ(read_file(archive), game_grp) << archive;
    }
}
