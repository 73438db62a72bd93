// The art's round trip through the real binary: a tile extracted and imported unchanged leaves its
// file as it was; a truecolour picture imported becomes the nearest colours (no fullbright, 255
// for transparency); a tile beyond every file goes into a new one; a directory of tiles as one
// change; the art remapped for a new game palette and by a remap file; and the bad inputs.
#include <gtest/gtest.h>

#include <random>

#include "art/art.h"
#include "cli_fixture.h"
#include "support/nearest_by_hand.h"
#include "formats/png_fixture.h"
#include "support/art_writer.h"
#include "support/grp_writer.h"
#include "tables/colour_space.h"
#include "tables/tables.h"

namespace {

namespace png = fixtures::png;
using art_writer::make_art;
using Bytes = std::vector<std::uint8_t>;

// The game palette: random 6-bit colours, black at 0; colours 240 to 247 fullbright in its tables.
game::GamePalette random_colours(std::uint32_t seed) {
    // A fixed seed gives the same colours on every call within one build. The standard leaves the
    // distribution's algorithm open, so another library may draw other colours; the tests
    // therefore compute what they expect from the palette and don't write down indexes.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 63);
    game::GamePalette colours{};
    // Starts at byte 3, past the three levels of colour 0, which stay zero from the
    // initialisation.
    for (std::size_t i = 3; i < game::palette_bytes; ++i) colours.bytes[i] = static_cast<std::uint8_t>(level(random));
    return colours;
}

// The set handed to the table builder. Tests that work out a match by hand clear colour 0 from it
// first, since black stays available as a match.
tables::Fullbright kept_fullbright() {
    tables::Fullbright fullbright;
    for (int i = 240; i < 248; ++i) fullbright.set(static_cast<std::size_t>(i));
    fullbright.set(0);  // black: kept by any rebuild too, so no fullbright colour after all
    return fullbright;
}

// Builds a whole PALETTE.DAT, tables included. The fullbright colours reach the program only
// through these tables: no argument of the commands names them.
std::string palette_dat(const game::GamePalette& colours) {
    tables::TableSettings settings;
    settings.shades = 8;
    settings.fullbright = kept_fullbright();
    const std::vector<std::uint8_t> file = tables::build_palette_dat(colours, settings);
    return std::string(file.begin(), file.end());
}

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A view into the string, which must outlive it; text_of above makes a copy instead.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// An 8-bit RGBA PNG of `rgba`, row by row.
std::string rgba_png(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Each PNG row starts with a filter byte, and 0 means the row is stored unfiltered. The
        // row's own bytes follow: with a width of 2, row 1 is bytes 8 to 15 of the input.
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + 4 * y * width, rgba.begin() + 4 * (y + 1) * width);
    }
    // Bit depth 8 with colour type 6 is RGBA. The image data goes in as stored zlib blocks,
    // without compression.
    return text_of(png::joined({png::signature, png::ihdr(width, height, 8, 6), png::chunk("IDAT", png::stored_zlib(raw)),
                                png::chunk("IEND", {})}));
}

// The picture's colours are 8-bit levels and the game palette's 6-bit ones. Both have to become
// points of the same colour space before a distance between them means anything.
tables::Point point_of_srgb(int red, int green, int blue) {
    return tables::point_of_levels(tables::Match::oklab, red, green, blue, game::Levels::eight_bit);
}

struct ArtCommands : CliTest {
    const game::GamePalette colours = random_colours(5);
    // Tiles 0 to 3 and 4 to 7, of 4 tiles a file: both files hold as many.
    const std::string tiles_000 = make_art(0, {{16, 8, 0x01020304}, {0, 0, 9}, {3, 3}, {5, 2}});
    // Tile 5 has a height but no width, so it counts as empty, like tile 1 in the other file. Tile
    // 6 is the largest, with 600 pixels.
    const std::string tiles_001 = make_art(4, {{7, 5}, {0, 4}, {20, 30, 0xAABBCCDD}, {1, 1}});

    // Writes the game as loose files. The archive test and the Blood test set up their own files
    // and don't call it.
    void write_game() {
        write_file(at("PALETTE.DAT"), palette_dat(colours));
        write_file(at("TILES000.ART"), tiles_000);
        write_file(at("TILES001.ART"), tiles_001);
    }

    // Reads the file from disk on every call, so it sees what the last command wrote. A failure is
    // recorded and an empty tile returned, and the caller's comparison then fails as well.
    art::Tile tile_of(const std::string& file, std::uint32_t number) {
        const std::string bytes = read_file(at(file));
        const common::Result<art::ArtFile> tables = art::parse_art_tables(bytes_of(bytes), bytes.size());
        EXPECT_TRUE(tables.ok()) << file;
        if (!tables) return {};
        const common::Result<art::Tile> tile = art::parse_tile(bytes_of(bytes), *tables, number);
        EXPECT_TRUE(tile.ok()) << file;
        return tile.ok() ? *tile : art::Tile{};
    }
};

TEST_F(ArtCommands, ATileExtractedAndImportedUnchangedLeavesItsFileByteForByte) {
    write_game();
    // Tile 6 is the third of the second file, so the command has to pick the file by the range of
    // tiles it holds.
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "extract", "6", "-o", "six.png"}));
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "import", "6", "six.png"}));
    EXPECT_EQ(read_file(at("TILES001.ART")), tiles_001);

    // The same image as tile 0: its indexes kept as they are, every other tile's bytes and the
    // animation words as they were.
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "import", "0", "six.png"}));
    // Tile 0 grows from 128 to 600 pixels, which moves the pixels of tiles 2 and 3 by 472 bytes.
    const art::Tile zero = tile_of("TILES000.ART", 0);
    const art::Tile six = tile_of("TILES001.ART", 6);
    EXPECT_EQ(zero.width, 20);
    EXPECT_EQ(zero.pixels, six.pixels);
    const std::string after = read_file(at("TILES000.ART"));
    const art::ArtFile tables = *art::parse_art_tables(bytes_of(after), after.size());
    EXPECT_EQ(tables.entry(0).animation, 0x01020304u);
    EXPECT_EQ(tables.entry(1).animation, 9u);
    // The expected pixels are cut from the original file by hand: 16 bytes of header, 32 of tables
    // for four tiles and 128 of tile 0 put tile 2 at 176. Tile 1 takes no space, and tile 3
    // follows the 9 pixels of tile 2 at 185.
    for (std::uint32_t kept : {2u, 3u})
        EXPECT_EQ(tile_of("TILES000.ART", kept).pixels,
                  art::tile_from_columns(kept == 2 ? 3 : 5, kept == 2 ? 3 : 2,
                                         bytes_of(tiles_000).subspan(16 + 32 + 128 + (kept == 2 ? 0 : 9)))
                      .pixels);
    EXPECT_EQ(read_file(at("TILES001.ART")), tiles_001);
}

TEST_F(ArtCommands, ATileOfTheArchiveGoesIntoALooseCopyBesideItAndTheArchiveStaysAsItWas) {
    const std::string grp = grp_writer::make_grp(
        {{"TILES000.ART", tiles_000}, {"TILES001.ART", tiles_001}, {"PALETTE.DAT", palette_dat(colours)}});
    write_file(at("DUKE3D.GRP"), grp);
    // Sixteen bytes of 200 make four pixels whose alpha is 200 too, well above the limit of 128,
    // so they are opaque.
    write_file(at("sprite.png"), rgba_png(2, 2, Bytes(16, 200)));
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "import", "5", "sprite.png"}));
    EXPECT_EQ(read_file(at("DUKE3D.GRP")), grp);
    EXPECT_FALSE(std::filesystem::exists(at("TILES000.ART"))) << "only the file that changes is copied";
    EXPECT_EQ(tile_of("TILES001.ART", 5).width, 2);
    // The neighbour is compared with the archive's tile: the loose copy has to hold the whole file
    // and not just the imported tile.
    EXPECT_EQ(tile_of("TILES001.ART", 4).pixels,
              art::parse_tile(bytes_of(tiles_001), *art::parse_art_tables(bytes_of(tiles_001), tiles_001.size()), 4)->pixels);
}

TEST_F(ArtCommands, ATruecolourPictureBecomesTheNearestColoursNeverFullbrightAnd255ForTransparency) {
    write_game();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> level(0, 255);
    Bytes rgba;
    // The alpha is random as well, so both transparent and opaque pixels occur. The 288 pixels
    // leave room for the three set below, at positions up to 255.
    for (int i = 0; i < 24 * 12; ++i)
        for (int c = 0; c < 4; ++c) rgba.push_back(static_cast<std::uint8_t>(level(random)));
    // Pixels of a fullbright colour, of colour 255's colour, and black, as near as 8-bit levels come.
    for (const int index : {241, 255, 0})
        for (int c = 0; c < 4; ++c)
            rgba[4 * static_cast<std::size_t>(index) + c] =
                c == 3 ? 255 : static_cast<std::uint8_t>((colours.bytes[3 * index + c] * 255 + 31) / 63);
    // Pixels 241, 255 and 0 have been overwritten by now with the palette colours of those
    // numbers, fully opaque. A 6-bit level is scaled by 255 / 63 and rounded: 63 becomes 255 and
    // 32 becomes 130.
    write_file(at("sprite.png"), rgba_png(24, 12, rgba));

    tables::Fullbright fullbright = kept_fullbright();
    // Black may be matched, so it must not be among the colours left out of the search by hand.
    fullbright.reset(0);
    // The second pass imports over the tile the first one wrote, so each pass must replace all the
    // pixels.
    for (const bool with_fullbright : {false, true}) {
        SCOPED_TRACE(with_fullbright ? "--fullbright" : "no fullbright colours");
        std::vector<std::string> arguments = {"tile", "import", "5", "sprite.png"};
        if (with_fullbright) arguments.push_back("--fullbright");
        EXPECT_QUIET_SUCCESS(paltrove(arguments));
        const art::Tile tile = tile_of("TILES001.ART", 5);
        ASSERT_EQ(tile.width, 24);
        ASSERT_EQ(tile.height, 12);
        for (std::size_t i = 0; i < tile.pixels.size(); ++i) {
            const std::uint8_t* pixel = rgba.data() + 4 * i;
            // An alpha of 127 gives 255 and one of 128 gives a colour. The last argument is the
            // set of colours that may not be chosen: the fullbright ones by default, none with the
            // option.
            const int expected = pixel[3] < 128 ? 255
                                                : nearest_by_hand(colours, game::Levels::six_bit,
                                                                  point_of_srgb(pixel[0], pixel[1], pixel[2]),
                                                                  with_fullbright ? tables::Fullbright{} : fullbright);
            ASSERT_EQ(tile.pixels[i], expected) << "pixel " << i;
        }
        EXPECT_EQ(tile.pixels[0], 0) << "black is no fullbright colour";
        // The pixel has the exact colour of a fullbright entry, so it finds that entry only when
        // the option lets it.
        EXPECT_EQ(tile.pixels[241] == 241, with_fullbright);
        // An opaque pixel in colour 255's own colour must still go to another index, because 255
        // in a tile means transparent.
        EXPECT_NE(tile.pixels[255], 255);
    }
}

TEST_F(ArtCommands, ATileBeyondEveryFileGoesIntoANewFileOfTheFilesSize) {
    write_game();
    write_file(at("sprite.png"), rgba_png(2, 1, {1, 2, 3, 255, 9, 9, 9, 0}));
    // With files of 4 tiles, 21 / 4 rounds down to 5, so the new file is number 5 and starts at
    // tile 5 * 4 = 20.
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "import", "21", "sprite.png"}));
    EXPECT_EQ(read_file(at("TILES000.ART")), tiles_000);
    EXPECT_EQ(read_file(at("TILES001.ART")), tiles_001);
    const std::string made = read_file(at("TILES005.ART"));
    const common::Result<art::ArtFile> tables = art::parse_art_tables(bytes_of(made), made.size());
    ASSERT_TRUE(tables.ok());
    EXPECT_EQ(tables->first_tile, 20u);
    EXPECT_EQ(tables->last_tile, 23u);
    EXPECT_EQ(art::tile_range(*tables).not_empty, 1u);
    // The picture's second pixel has an alpha of 0, so its colour of 9, 9, 9 plays no part.
    EXPECT_EQ(tile_of("TILES005.ART", 21).pixels[1], 255);

    // With no tile files at all, files of 256 tiles.
    std::filesystem::remove(at("TILES000.ART"));
    // All three files have to go: one left behind would set the size of new files to 4 tiles.
    // Without them the size is 256, and tile 300 falls into file 1, which starts at 256.
    std::filesystem::remove(at("TILES001.ART"));
    std::filesystem::remove(at("TILES005.ART"));
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "import", "300", "sprite.png"}));
    const std::string first = read_file(at("TILES001.ART"));
    EXPECT_EQ(art::parse_art_tables(bytes_of(first), first.size())->first_tile, 256u);
}

TEST_F(ArtCommands, ARangeIsImportedFromADirectoryAsOneChange) {
    write_game();
    std::filesystem::create_directory(at("art"));
    // The images are found with their names in capitals or in small letters, as this file and the
    // next show.
    write_file(at("art/TILE0000.PNG"), rgba_png(2, 2, Bytes(16, 200)));
    write_file(at("art/tile0006.png"), rgba_png(3, 1, Bytes(12, 40)));
    write_file(at("art/TILE0009.PNG"), rgba_png(1, 1, Bytes(4, 40)));  // outside the range
    // Only tiles 0 and 6 have images. The gaps in the range are no error, and the tiles without an
    // image keep their pixels.
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "import", "0-7", "art"}));
    EXPECT_EQ(tile_of("TILES000.ART", 0).width, 2);
    EXPECT_EQ(tile_of("TILES001.ART", 6).width, 3);
    const art::ArtFile old_tables = *art::parse_art_tables(bytes_of(tiles_000), tiles_000.size());
    EXPECT_EQ(tile_of("TILES000.ART", 2).pixels, art::parse_tile(bytes_of(tiles_000), old_tables, 2)->pixels);
    // Tile 9 would belong to file 2 (tiles 8 to 11), so that file would appear if the image
    // outside the range were taken.
    EXPECT_FALSE(std::filesystem::exists(at("TILES002.ART")));

    // And the range back out: the tiles that are not empty.
    std::filesystem::create_directory(at("out"));
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "extract", "0-4", "-o", "out"}));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(at("out"))) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before the comparison.
    // Tile 1 is empty and gets no image.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TILE0000.PNG", "TILE0002.PNG", "TILE0003.PNG", "TILE0004.PNG"}));
}

TEST_F(ArtCommands, UpdateGameRemapsTheArtSoThatEachPixelKeepsItsColour) {
    write_game();
    // The new palette: the old colours turned a little and reordered.
    game::GamePalette new_colours = random_colours(77);
    // New colour i is old colour 200 - i with each level raised by 1, up to 63 at most. Old colour
    // 30 therefore has a close match at 170, while the colours from 200 up are unrelated to the
    // old ones.
    for (int i = 1; i < 200; ++i)
        for (int c = 0; c < 3; ++c)
            new_colours.bytes[3 * i + c] = static_cast<std::uint8_t>(std::min(63, colours.bytes[3 * (200 - i) + c] + 1));
    std::string jasc = "JASC-PAL\r\n0100\r\n256\r\n";
    // A JASC file holds 8-bit levels, so each 6-bit level is written times four, 63 as 252. The
    // check of PALETTE.DAT below shows that it comes back as the same 6-bit level.
    for (int i = 0; i < 256; ++i)
        jasc += std::to_string(new_colours.bytes[3 * i] * 4) + " " + std::to_string(new_colours.bytes[3 * i + 1] * 4) +
                " " + std::to_string(new_colours.bytes[3 * i + 2] * 4) + "\r\n";
    write_file(at("new.pal"), jasc);

    const auto before = snapshot(directory.path);
    const ProcessResult dry = paltrove({"update", "game", "new.pal", "--remap-art", "--dry-run"});
    ASSERT_EQ(dry.exit_status, 0) << dry.err;
    // Only the fixed parts of the message are looked for, since the number of pixels and the cost
    // depend on the random colours.
    EXPECT_NE(dry.out.find("--remap-art: 2 tile files and "), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find(" pixels would change; the remap costs at most "), std::string::npos) << dry.out;
    EXPECT_EQ(snapshot(directory.path), before);

    EXPECT_QUIET_SUCCESS(paltrove({"update", "game", "new.pal", "--remap-art"}));
    // The palette is the first 256 * 3 bytes of the file; the tables follow it.
    EXPECT_EQ(read_file(at("PALETTE.DAT")).substr(0, 768),
              std::string(reinterpret_cast<const char*>(new_colours.bytes), 768));
    tables::Fullbright fullbright = kept_fullbright();
    fullbright.reset(0);
    // The complement, used to leave out everything but colours 240 to 247 when the old colour was
    // itself fullbright.
    tables::Fullbright others = ~fullbright;
    // The points come from the old palette, because a pixel's index stands for its old colour. The
    // search then runs over the new palette.
    const tables::PalettePoints old_points = tables::palette_points(tables::Match::oklab, colours);
    for (const auto& [file, original, first] :
         {std::tuple{"TILES000.ART", tiles_000, 0u}, std::tuple{"TILES001.ART", tiles_001, 4u}}) {
        const art::ArtFile tables = *art::parse_art_tables(bytes_of(original), original.size());
        for (std::uint32_t number = first; number < first + 4; ++number) {
            const common::Result<art::Tile> old_tile = art::parse_tile(bytes_of(original), tables, number);
            const art::Tile new_tile = tile_of(file, number);
            ASSERT_EQ(new_tile.pixels.size(), old_tile->pixels.size());
            for (std::size_t i = 0; i < new_tile.pixels.size(); ++i) {
                const std::uint8_t was = old_tile->pixels[i];
                // Transparent pixels stay. Any other pixel goes to the nearest new colour of its
                // own kind: for old index 241 only 240 to 247 may be chosen, and for old index 30
                // those eight are left out.
                const int expected =
                    was == 255 ? 255
                               : nearest_by_hand(new_colours, game::Levels::six_bit, old_points[was],
                                                 fullbright[was] ? others : fullbright);
                ASSERT_EQ(new_tile.pixels[i], expected) << file << " tile " << number << " pixel " << i;
            }
        }
    }
}

TEST_F(ArtCommands, TileRemapAppliesARemapFileAndTheIdentityWritesNothing) {
    write_game();
    std::string map(256, '\0');
    // Each index moves up by one and 255 wraps to 0. The wrap must not show in the art, as
    // transparent pixels are never mapped.
    for (int i = 0; i < 256; ++i) map[static_cast<std::size_t>(i)] = static_cast<char>((i + 1) % 256);
    write_file(at("shift.rmp"), map);
    // The range covers tiles 4 and 5, and tile 5 is empty, so tile 4 is the only one whose pixels
    // can change. Tiles 6 and 7 share its file and must come through as they were.
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "remap", "--map", "shift.rmp", "--tiles", "4-5"}));
    EXPECT_EQ(read_file(at("TILES000.ART")), tiles_000) << "outside the range";
    const art::ArtFile tables = *art::parse_art_tables(bytes_of(tiles_001), tiles_001.size());
    for (std::uint32_t number = 4; number < 8; ++number) {
        const art::Tile was = *art::parse_tile(bytes_of(tiles_001), tables, number);
        const art::Tile now = tile_of("TILES001.ART", number);
        for (std::size_t i = 0; i < was.pixels.size(); ++i)
            ASSERT_EQ(now.pixels[i], number > 5 || was.pixels[i] == 255 ? was.pixels[i] : (was.pixels[i] + 1) % 256);
    }

    // The identity changes nothing, and writes nothing.
    std::string identity(256, '\0');
    for (int i = 0; i < 256; ++i) identity[static_cast<std::size_t>(i)] = static_cast<char>(i);
    write_file(at("same.rmp"), identity);
    const auto before = snapshot(directory.path);
    const ProcessResult dry = paltrove({"tile", "remap", "--map", "same.rmp", "--dry-run"});
    // The whole output is compared here, because all its numbers are known to be zero.
    EXPECT_EQ(dry.out, "0 tile files and 0 pixels would change\n--dry-run: would change nothing; nothing written\n");
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "remap", "--map", "same.rmp"}));
    EXPECT_EQ(snapshot(directory.path), before);
}

TEST_F(ArtCommands, TileRemapFromThePaletteTheArtWasPaintedFor) {
    write_game();
    // The art was painted for a palette of the game's colours in reverse order (1 to 239 only, so
    // that no fullbright colour moves): its colour i is the game's 240 - i.
    game::GamePalette old_colours = colours;
    // Swaps the colours around 120: old colour 5 is the game's 235, and 120 stays where it is.
    // Every old colour still exists exactly in the game palette, so the nearest match is at
    // distance zero.
    for (int i = 1; i < 240; ++i)
        for (int c = 0; c < 3; ++c) old_colours.bytes[3 * i + c] = colours.bytes[3 * (240 - i) + c];
    // The file is the bare 768 bytes of 6-bit levels, with no header; the command below names its
    // format with -i.
    write_file(at("old.pal"), std::string(reinterpret_cast<const char*>(old_colours.bytes), 768));
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "remap", "--palette", "old.pal", "-i", "vga", "--tiles", "0-3"}));
    EXPECT_EQ(read_file(at("TILES001.ART")), tiles_001) << "outside the range";
    const art::ArtFile tables = *art::parse_art_tables(bytes_of(tiles_000), tiles_000.size());
    for (std::uint32_t number = 0; number < 4; ++number) {
        const art::Tile was = *art::parse_tile(bytes_of(tiles_000), tables, number);
        const art::Tile now = tile_of("TILES000.ART", number);
        for (std::size_t i = 0; i < was.pixels.size(); ++i) {
            const int old_value = was.pixels[i];
            // Index 5 becomes 235. Index 0 and those from 240 up, transparent 255 among them, have
            // the same colour in both palettes and keep their number.
            const int expected = old_value >= 1 && old_value < 240 ? 240 - old_value : old_value;
            ASSERT_EQ(now.pixels[i], expected) << "tile " << number << " pixel " << i;
        }
    }
}

TEST_F(ArtCommands, ADryRunOfAnImportDrawsTheTileAndWritesNothing) {
    write_game();
    write_file(at("sprite.png"), rgba_png(2, 2, Bytes(16, 200)));
    const auto before = snapshot(directory.path);
    // The tile is drawn in colour for a terminal, so the command runs on one, with 24-bit colour
    // announced in the environment. The escape looked for below is the one that sets a 24-bit
    // foreground colour.
    const ProcessResult run = paltrove_on_terminal({"tile", "import", "21", "sprite.png", "--dry-run"}, {"COLORTERM=truecolor"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find("\x1b[38;2;"), std::string::npos) << "the tile drawn";
    EXPECT_NE(run.out.find("tile 21: 2 x 2 pixels, matched to the game palette, into the new file TILES005.ART"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("--dry-run: would create TILES005.ART"), std::string::npos) << run.out;
    // The new file is named in the output only; the directory must be the same as before.
    EXPECT_EQ(snapshot(directory.path), before);
}

// Blood: BLOOD.PAL of 8-bit levels, its loose tile files, and NORMAL.PLU's shades for the
// fullbright colours.
TEST_F(ArtCommands, BloodMatchesToBloodPalAndKeepsTheFullbrightColoursOfNormalPlu) {
    game::GamePalette blood = random_colours(9);
    // Spreads the 6-bit levels over the 8-bit range: 0 becomes 3 and 63 becomes 255. That lifts
    // colour 0 off black, so the next line sets it back.
    for (std::uint8_t& level : blood.bytes) level = static_cast<std::uint8_t>(level * 4 + 3);
    blood.bytes[0] = blood.bytes[1] = blood.bytes[2] = 0;
    tables::TableSettings settings;
    settings.shades = 64;
    settings.levels = game::Levels::eight_bit;
    settings.fullbright.set(250);
    // Builds the shade tables alone, since Blood keeps its palette in a file of its own. Colour
    // 250 is the one marked as fullbright in them.
    const std::vector<std::uint8_t> normal = tables::build_shade_tables(blood, settings);
    write_file(at("BLOOD.PAL"), std::string(reinterpret_cast<const char*>(blood.bytes), 768));
    write_file(at("NORMAL.PLU"), std::string(normal.begin(), normal.end()));
    write_file(at("TILES000.ART"), tiles_000);
    const std::uint8_t* fullbright = blood.bytes + 3 * 250;
    // A single opaque pixel with exactly the levels of colour 250, so the match is certain once
    // that colour may be used.
    write_file(at("glow.png"), rgba_png(1, 1, {fullbright[0], fullbright[1], fullbright[2], 255}));

    EXPECT_QUIET_SUCCESS(paltrove({"tile", "import", "2", "glow.png", "--game", "blood"}));
    tables::Fullbright left_out;
    left_out.set(250);
    const tables::Point query = point_of_srgb(fullbright[0], fullbright[1], fullbright[2]);
    const tables::PalettePoints points = tables::palette_points(tables::Match::oklab, blood, game::Levels::eight_bit);
    int expected = -1;
    // A plain search over colours 0 to 254 without 250. The strict comparison keeps the lowest
    // index on a tie, and 255 is never reached because it means transparent.
    for (int i = 0; i < 255; ++i)
        if (i != 250 && (expected < 0 || tables::distance(tables::weights_of(tables::Match::oklab), query, points[static_cast<std::size_t>(i)]) <
                                             tables::distance(tables::weights_of(tables::Match::oklab), query, points[static_cast<std::size_t>(expected)])))
            expected = i;
    EXPECT_EQ(tile_of("TILES000.ART", 2).pixels, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(expected)}));
    // The same image over the same tile: the option alone makes the difference between a near
    // colour and the exact one.
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "import", "2", "glow.png", "--game", "blood", "--fullbright"}));
    EXPECT_EQ(tile_of("TILES000.ART", 2).pixels, (std::vector<std::uint8_t>{250}));
}

// One row of the table: the files to write first, the command to run, and how it must end. The
// exit status is 2 where the command line itself is refused and 1 where the input is.
struct BadInput {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;
    int exit_status;
    // A message that ends in a line break is compared in full; one without it is only the start of
    // the expected text.
    std::string message;
};

// gtest finds this by its name and parameter type and prints the row's title instead of its
// members, which include whole palette files.
void PrintTo(const BadInput& c, std::ostream* out) { *out << c.what; }

// These two strings have to stand before the table: objects of one source file are initialised in
// the order they are written, and the table copies from both.
const std::string two_by_one = rgba_png(2, 1, {1, 2, 3, 255, 9, 9, 9, 255});
const std::string game_files_palette = palette_dat(random_colours(5));

// The rows with exit status 2 list no files, since the refusal comes from the arguments alone. The
// damaged image lacks its last 20 bytes, which is the 12-byte IEND chunk and the final 8 bytes of
// the chunk before it.
const BadInput bad_inputs[] = {
    {"an image that is no PNG", {{"PALETTE.DAT", game_files_palette}, {"x.png", "GIF89a"}}, {"tile", "import", "1", "x.png"}, 1,
     "paltrove: x.png: not a PNG image (it does not start with the PNG signature)\n"},
    {"a damaged image", {{"PALETTE.DAT", game_files_palette}, {"x.png", two_by_one.substr(0, two_by_one.size() - 20)}},
     {"tile", "import", "1", "x.png"}, 1, "paltrove: x.png: is a damaged PNG image ("},
    {"an image wider than a tile",
     {{"PALETTE.DAT", game_files_palette}, {"x.png", text_of(png::image(40000, 1, 1, 0, 5000, {}))}},
     {"tile", "import", "1", "x.png"}, 1,
     "paltrove: x.png: is a PNG image larger than 32767 pixels across or down, too large for a tile\n"},
    {"an indexed image of more than 256 colours",
     {{"PALETTE.DAT", game_files_palette}, {"x.png", text_of(png::image(2, 2, 8, 3, 2, png::plte(300)))}},
     {"tile", "import", "1", "x.png"}, 1,
     "paltrove: x.png: is an indexed PNG image of 300 colours, more than the 256 a PNG palette may hold\n"},
    {"a tile number above the ports' limit", {{"PALETTE.DAT", game_files_palette}, {"x.png", two_by_one}},
     {"tile", "import", "30720", "x.png"}, 1,
     "paltrove: tile 30720: is beyond the games' tile files, which hold tiles 0 to 30719 (the ports' limit of 30720 "
     "tiles; the original games hold fewer)\n"},
    {"tile files of different sizes",
     {{"PALETTE.DAT", game_files_palette}, {"x.png", two_by_one}, {"TILES000.ART", make_art(0, {{1, 1}, {1, 1}})},
      {"TILES001.ART", make_art(2, {{1, 1}})}},
     {"tile", "import", "9", "x.png"}, 1,
     "paltrove: tile 9: is in no tile file, and the files hold different numbers of tiles (TILES000.ART: tiles 0 to "
     "1; TILES001.ART: tile 2), so there is no telling which new file it goes into\n"},
    {"a range whose images are all absent", {{"PALETTE.DAT", game_files_palette}, {"art/other.png", two_by_one}},
     {"tile", "import", "10-12", "art"}, 1,
     "paltrove: art: holds no image of tiles 10 to 12 (TILE0010.PNG to TILE0012.PNG, as tile extract names them)\n"},
    {"a range that runs backwards", {}, {"tile", "import", "9-3", "art"}, 2,
     "paltrove: the tile range \"9-3\" runs backwards\n"},
    {"--remap-art without tile files", {{"PALETTE.DAT", game_files_palette}, {"new.pal", std::string(768, '\x10')}},
     {"update", "game", "new.pal", "-f", "raw", "--remap-art"}, 1,
     "paltrove: TILES000.ART: is not here, loose or in DUKE3D.GRP: there is no art to remap\n"},
    {"--remap-art of another palette", {}, {"update", "water", "new.pal", "--remap-art"}, 2,
     "paltrove: --remap-art is for the game palette, which the art is drawn in\n"},
    {"a remap file that is not 256 bytes",
     {{"PALETTE.DAT", game_files_palette}, {"TILES000.ART", make_art(0, {{1, 1}})}, {"bad.rmp", std::string(255, 'x')}},
     {"tile", "remap", "--map", "bad.rmp"}, 1, "paltrove: bad.rmp: "},
    {"tile remap without a map", {}, {"tile", "remap"}, 2,
     "paltrove: tile remap needs --palette OLD or --map FILE, one of them\n"},
    {"a remap range no file holds",
     {{"PALETTE.DAT", game_files_palette}, {"TILES000.ART", make_art(0, {{1, 1}})}, {"m.rmp", std::string(256, '\1')}},
     {"tile", "remap", "--map", "m.rmp", "--tiles", "50-60"}, 1,
     "paltrove: tiles 50 to 60: are in no tile file (the files hold tiles 0 to 0)\n"},
};

class ArtBadInputs : public CliTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ArtBadInputs, GiveOneLineAndChangeNothing) {
    const BadInput& c = GetParam();
    for (const auto& [name, contents] : c.files) {
        // Some names contain a directory, such as art/other.png, which has to exist before the
        // file can be written.
        std::filesystem::create_directories(at(name).parent_path());
        write_file(at(name), contents);
    }
    // Taken after the row's files are written, so the comparison at the end covers only what the
    // command did.
    const auto before = snapshot(directory.path);
    const ProcessResult run = paltrove(c.arguments);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(run.out, "");
    // The line break is included, so that the line can be compared with a message that ends in
    // one. With no line break in the output, npos + 1 wraps to 0 and the line is empty.
    const std::string first_line = run.err.substr(0, run.err.find('\n') + 1);
    if (c.message.ends_with("\n"))
        EXPECT_EQ(c.exit_status == 2 ? first_line : run.err, c.message) << run.err;
    else
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
    // A refused command line prints a second line after its message, which is why only the first
    // was compared above. Bad input gives exactly one line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.exit_status == 2 ? 2 : 1) << run.err;
    EXPECT_EQ(snapshot(directory.path), before);
}

// gtest allows only letters, digits and underscores in a test's name, so the row's title goes
// through test_name. The titles must stay distinct, because names within a suite have to be
// unique.
INSTANTIATE_TEST_SUITE_P(EachKind, ArtBadInputs, ::testing::ValuesIn(bad_inputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return test_name(info.param.what); });

}  // namespace
