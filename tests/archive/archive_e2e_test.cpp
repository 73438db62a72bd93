// The real program, through the real keys and screen, in a directory that holds only the game's
// archive: the files it writes checked byte for byte, the archive unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_on_terminal.h"
#include "support/file_bytes.h"
#include "support/grp_writer.h"
#include "support/jasc_text.h"

namespace {

// Game bytes whose every byte is the low six bits of its offset plus `shift`.
std::string game_bytes(std::size_t size, std::size_t shift) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i + shift) % 64);
    return bytes;
}

// Laid out as the game's own LOOKUP.DAT: 25 swap tables, then the palettes from 6426.
const std::string lookup_member = [] {
    std::string bytes = game_bytes(10266, 5);
    bytes[0] = 25;
    return bytes;
}();
const std::string palette_member = game_bytes(4000, 17);
const std::string game_grp = grp_writer::make_grp(
    {{"TILES000.ART", std::string(3000, 'a')}, {"PALETTE.DAT", palette_member}, {"LOOKUP.DAT", lookup_member}});

struct ArchiveOnlyDirectory : ProgramOnTerminal {
    void make_files() override { write_file("DUKE3D.GRP", game_grp); }
};

}  // namespace

TEST_F(ArchiveOnlyDirectory, ExtractFromTheArchiveThenUpdateIntoANewLooseLookup) {
    send_bytes(terminal, "ew");
    wait_for("D3DWATER.PAL");
    send_bytes(terminal, "\r");
    wait_for("Palette dumped successfully!");
    send_bytes(terminal, " ");
    wait_for(" Main Menu ");
    EXPECT_EQ(read_file("D3DWATER.PAL"), jasc_text_of(std::string_view(lookup_member).substr(6426, 768)));

    send_bytes(terminal, "x");
    wait_for("GAME.PAL");
    send_bytes(terminal, "\r");
    wait_for("Palette dumped successfully!");
    send_bytes(terminal, " ");
    wait_for(" Main Menu ");
    EXPECT_EQ(read_file("GAME.PAL"), jasc_text_of(palette_member));

    // The Night-Vision palette from the water palette's file: a loose LOOKUP.DAT appears.
    send_bytes(terminal, "un");
    wait_for("D3DNVIS.PAL");
    send_bytes(terminal, std::string(11, '\x7f') + "D3DWATER.PAL\r");
    wait_for("Palette updated successfully!");
    send_bytes(terminal, " ");
    wait_for(" Main Menu ");
    std::string expected = lookup_member;
    expected.replace(7194, 768, lookup_member.substr(6426, 768));
    EXPECT_EQ(read_file("LOOKUP.DAT"), expected);
    EXPECT_EQ(read_file("DUKE3D.GRP"), game_grp);

    send_bytes(terminal, "q");
    ASSERT_TRUE(wait_for_exit(terminal));
    EXPECT_EQ(directory.listing(), "D3DWATER.PAL DUKE3D.GRP GAME.PAL LOOKUP.DAT ");
}

TEST_F(ArchiveOnlyDirectory, ABrokenArchiveIsAsNoArchive) {
    write_file("DUKE3D.GRP", grp_writer::cut_to(game_grp, game_grp.size() - 1));
    send_bytes(terminal, "ew");
    wait_for("D3DWATER.PAL");
    send_bytes(terminal, "\r");
    wait_for("Error opening LOOKUP.DAT!");
    EXPECT_TRUE(screen_shows(terminal, "Make sure that the file is in the current"));
    send_bytes(terminal, " ");
    wait_for(" Main Menu ");
    EXPECT_FALSE(std::filesystem::exists("D3DWATER.PAL"));
    EXPECT_FALSE(std::filesystem::exists("LOOKUP.DAT"));
}
