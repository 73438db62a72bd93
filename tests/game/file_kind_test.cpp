// What a file's content says it is, where the layouts of two kinds could both fit it: the
// games' own files as they are shipped (Duke Nukem 3D's PALETTE.DAT with its 8 KiB after the
// tables, LOOKUP.DAT of any number of swap tables) are each told for what they are.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/file_kind.h"
#include "game/lookup_layout.h"

namespace {

std::vector<std::uint8_t> palette_dat(int shades, std::size_t trailing, std::uint8_t first_level) {
    std::vector<std::uint8_t> file(game::palette_dat_size(shades) + trailing, 0);
    file[0] = first_level;
    file[768] = static_cast<std::uint8_t>(shades & 0xff);
    file[769] = static_cast<std::uint8_t>(shades >> 8);
    return file;
}

std::vector<std::uint8_t> lookup_dat(std::uint8_t swap_tables, std::size_t trailing) {
    std::vector<std::uint8_t> file(game::lookup_layout(swap_tables).size_needed + trailing, 0);
    file[0] = swap_tables;
    return file;
}

game::FileKind kind_of(const std::vector<std::uint8_t>& file) {
    const std::size_t start = file.size() < game::kind_bytes ? file.size() : game::kind_bytes;
    return game::file_kind_of(std::span(file.data(), start), file.size());
}

TEST(FileKind, EachLayoutIsToldForWhatItIs) {
    using game::FileKind;
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        FileKind kind;
    } cases[] = {
        {"Duke Nukem 3D's PALETTE.DAT, 8 KiB after its tables", palette_dat(32, 8192, 63), FileKind::palette_dat},
        {"a PALETTE.DAT of 256 shades", palette_dat(256, 0, 0), FileKind::palette_dat},
        {"a PALETTE.DAT of one shade, whose first byte states swap tables", palette_dat(1, 0, 250),
         FileKind::palette_dat},
        {"LOOKUP.DAT of 25 swap tables", lookup_dat(25, 0), FileKind::lookup_dat},
        {"LOOKUP.DAT of 255 swap tables", lookup_dat(255, 0), FileKind::lookup_dat},
        {"LOOKUP.DAT with bytes after its palettes", lookup_dat(25, 3), FileKind::lookup_dat},
        {"a palette alone", std::vector<std::uint8_t>(768, 9), FileKind::palette},
        {"a palette that starts as a tile file's header does", [] {
             std::vector<std::uint8_t> palette(768, 0);
             palette[0] = 1;  // colour 0 at red 1: the version of a tile file, holding tile 0 alone
             return palette;
         }(),
         FileKind::palette},
        {"a PLU", std::vector<std::uint8_t>(16384, 3), FileKind::plu},
        {"a translucency table", std::vector<std::uint8_t>(65536, 0), FileKind::translucency},
        {"a LOOKUP.DAT too short for its layout", std::vector<std::uint8_t>(3000, 25), FileKind::unknown},
        {"nothing", {}, FileKind::unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(kind_of(c.file), c.kind) << c.what;
}

TEST(FileKind, AGameFileNameIsOfItsGamesKinds) {
    using game::FileKind;
    EXPECT_EQ(game::kind_of_game_file_name(game::duke3d(), "mod/palette.dat"), FileKind::palette_dat);
    EXPECT_EQ(game::kind_of_game_file_name(game::duke3d(), "Duke3D.GRP"), FileKind::grp_archive);
    EXPECT_EQ(game::kind_of_game_file_name(game::duke3d(), "TILES012.ART"), FileKind::tile_file);
    EXPECT_FALSE(game::kind_of_game_file_name(game::duke3d(), "WATER.PAL"));
    EXPECT_FALSE(game::kind_of_game_file_name(game::duke3d(), "NORMAL.PLU"));
    const game::GameInfo& blood = *game::game_by_name("blood");
    EXPECT_EQ(game::kind_of_game_file_name(blood, "water.pal"), FileKind::palette);
    EXPECT_EQ(game::kind_of_game_file_name(blood, "gray.plu"), FileKind::plu);
    EXPECT_EQ(game::kind_of_game_file_name(blood, "TRANS.TLU"), FileKind::translucency);
    EXPECT_FALSE(game::kind_of_game_file_name(blood, "LOOKUP.DAT"));
    EXPECT_EQ(game::kind_of_name("WATER.PAL"), FileKind::palette);
    EXPECT_FALSE(game::kind_of_name("water.gpl"));
}

}  // namespace
