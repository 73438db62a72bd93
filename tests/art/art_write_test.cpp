// The tile file writer: a file rewritten with tiles replaced keeps everything else byte for byte,
// a new file holds its one tile, a remap touches only the pixels of its range, and placement
// finds the file a tile number goes into or refuses naming the files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/art_write.h"
#include "support/art_writer.h"

using art_writer::make_art;

namespace {

// Returns a view of the string's own storage, not a copy, so the string has to outlive the span
// and stay unmodified. The cast is needed because a string holds char while the parser reads
// unsigned bytes.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A failed parse is recorded with EXPECT, since gtest's ASSERT macros can't be used in a function
// that returns a value. The caller then goes on with an empty ArtFile.
art::ArtFile tables_of(std::span<const std::uint8_t> bytes) {
    const common::Result<art::ArtFile> tables = art::parse_art_tables(bytes, bytes.size());
    EXPECT_TRUE(tables.ok()) << (tables.ok() ? "" : tables.failure().reason);
    return tables.ok() ? *tables : art::ArtFile{};
}

// Pixel i is seed + 13 * i modulo 256, so painted(2, 1, 90) holds 90 and 103. As 13 is odd, the
// first 256 pixels all differ, and a mix-up of rows and columns shows in the comparison.
art::Tile painted(std::uint16_t width, std::uint16_t height, std::uint8_t seed) {
    art::Tile tile{width, height, {}};
    for (unsigned i = 0; i < unsigned{width} * height; ++i) tile.pixels.push_back(static_cast<std::uint8_t>(seed + i * 13));
    return tile;
}

}  // namespace

TEST(ArtWrite, ARewriteReplacesItsTilesAndKeepsEverythingElse) {
    // Tiles 40 to 43 hold 32, 0, 15 and 1 pixels. The text after the last pixel belongs to no
    // tile, so it shows whether a rewrite carries the end of the file along.
    const std::string original =
        make_art(40, {{8, 4, 0x11223344}, {0, 0, 7}, {3, 5, 9}, {1, 1, 0xFFFFFFFF}}, 1234) + "trailing";
    const std::span<const std::uint8_t> bytes = bytes_of(original);
    const art::ArtFile tables = tables_of(bytes);

    // Nothing replaced: the very same bytes.
    const std::vector<std::uint8_t> same = art::rewrite_art_file(bytes, tables, {});
    EXPECT_EQ(same, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

    // The empty tile 41 and tile 42 replaced: one grows, one shrinks.
    const std::vector<art::NewTile> replaced = {{41, painted(5, 7, 1)}, {42, painted(2, 1, 90)}};
    // Tile 41 goes from 0 to 35 pixels and tile 42 from 15 to 2, so the pixels of tile 43 move 22
    // bytes further on. Its offset must be worked out again though its contents stay.
    const std::vector<std::uint8_t> rewritten = art::rewrite_art_file(bytes, tables, replaced);
    const art::ArtFile after = tables_of(rewritten);
    EXPECT_EQ(std::vector<std::uint8_t>(rewritten.begin(), rewritten.begin() + 8),
              std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8))
        << "the version and the stated count are kept";
    EXPECT_EQ(after.first_tile, 40u);
    EXPECT_EQ(after.last_tile, 43u);
    // The loop covers the replaced tiles too: a NewTile brings a number and pixels here, and the
    // animation word stays that of the old entry.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(after.tiles[i].animation, tables.tiles[i].animation) << i;
    for (const art::NewTile& tile : replaced) {
        const common::Result<art::Tile> read = art::parse_tile(rewritten, after, tile.number);
        // Must be an ASSERT, because the lines below dereference the result.
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read->width, tile.pixels.width);
        EXPECT_EQ(read->height, tile.pixels.height);
        EXPECT_EQ(read->pixels, tile.pixels.pixels) << "rows in, columns stored, rows back";
    }
    // Tile 40 lies before the replaced tiles and tile 43 after them. Each file is read at its own
    // table's offset, and the stored bytes are compared directly, without turning columns into
    // rows.
    for (std::uint32_t kept : {40u, 43u}) {
        const art::TileEntry& old_entry = tables.entry(kept);
        const art::TileEntry& new_entry = after.entry(kept);
        EXPECT_EQ(std::string(rewritten.begin() + static_cast<long>(new_entry.offset),
                              rewritten.begin() + static_cast<long>(new_entry.offset + new_entry.pixel_bytes())),
                  original.substr(old_entry.offset, old_entry.pixel_bytes()))
            << kept;
    }
    EXPECT_EQ(std::string(rewritten.end() - 8, rewritten.end()), "trailing");
}

TEST(ArtWrite, ANewFileHoldsItsTilesAndNothingElse) {
    const std::vector<art::NewTile> tiles = {{515, painted(3, 4, 7)}};
    // The file covers tiles 512 to 767, so tile 515 is its fourth entry and the other 255 stay
    // empty.
    const std::vector<std::uint8_t> file = art::new_art_file(512, 256, tiles);
    const art::ArtFile tables = tables_of(file);
    EXPECT_EQ(tables.first_tile, 512u);
    EXPECT_EQ(tables.last_tile, 767u);
    EXPECT_EQ(tables.stated_count, 256u);
    EXPECT_EQ(art::tile_range(tables).not_empty, 1u);
    for (const art::TileEntry& entry : tables.tiles) EXPECT_EQ(entry.animation, 0u);
    EXPECT_EQ(art::parse_tile(file, tables, 515)->pixels, tiles[0].pixels.pixels);
    // 16 bytes of header, then 8 bytes a tile (two for the width, two for the height, four for the
    // animation), then 3 * 4 pixels: 2076 bytes in all.
    EXPECT_EQ(file.size(), 16u + 8 * 256 + 12);
}

TEST(ArtWrite, ARemapChangesThePixelsOfItsRangeOnlyAndKeepsTransparency) {
    // art_writer's pixels: tile 0's (15, 5) is 255; every value occurs somewhere.
    // 159 bytes of pixels: the last few fall outside the remap's steps of four.
    const std::string original = make_art(0, {{16, 8}, {4, 4}, {5, 3}});
    const std::span<const std::uint8_t> bytes = bytes_of(original);
    const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    const art::ArtFile tables = tables_of(bytes);
    std::array<std::uint8_t, 256> map{};
    // The reversed map has no fixed point, since i = 255 - i has no whole solution, so a remapped
    // pixel can't be mistaken for an untouched one. It sends 255 to 0, which would show at once if
    // transparent pixels were mapped.
    for (int i = 0; i < 256; ++i) map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);

    // The range runs past the file's last tile, number 2, and takes in all three tiles.
    const art::RemappedFile all = art::remap_art_file(file, tables, map, 0, 100);
    std::uint64_t changed = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (at < tables.tiles[0].offset) {
            EXPECT_EQ(all.bytes[at], bytes[at]) << "the header and tables are kept, at " << at;
            continue;
        }
        const std::uint8_t expected = bytes[at] == 255 ? 255 : map[bytes[at]];
        EXPECT_EQ(all.bytes[at], expected) << at;
        // The comparison adds 1 for each byte that differs. With the single 255 among the 159
        // pixels left alone, that makes 158.
        changed += expected != bytes[at];
    }
    EXPECT_EQ(all.changed, changed);
    EXPECT_EQ(all.counts[255], 1u);

    // Tile 1 alone.
    const art::RemappedFile one = art::remap_art_file(file, tables, map, 1, 1);
    // Tile 1 ends where tile 2 begins, so its two offsets bound the bytes that may differ.
    // Everything outside them, tables included, must be as before.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const bool in_tile = at >= tables.tiles[1].offset && at < tables.tiles[2].offset;
        EXPECT_EQ(one.bytes[at], in_tile && bytes[at] != 255 ? map[bytes[at]] : bytes[at]) << at;
    }
    // All 4 * 4 pixels change: none of them is 255, and the map moves every other value.
    EXPECT_EQ(one.changed, 16u);

    // A range the file does not hold changes nothing.
    EXPECT_EQ(art::remap_art_file(file, tables, map, 3, 9).changed, 0u);
}

TEST(ArtWrite, PlacementFindsTheFileOrANewOneOrRefusesNamingTheFiles) {
    using Files = std::vector<art::PlacedFile>;
    const Files duke = {{"TILES000.ART", 0, 255}, {"TILES001.ART", 256, 511}};
    // A new file's number is the tile divided by the files' common size, rounded down, and its
    // first tile is that number times the size. Tile 3000 with files of 256 gives 11 and 2816;
    // tile 300 with files of 128 gives 2 and 256.
    const struct {
        const char* what;
        Files files;
        std::uint32_t tile;
        // In order: whether the file is new, the index of the file that holds the tile, then the
        // new file's number, first tile and count. The index is 0 for a new file, and the last
        // three are 0 for a file that exists.
        art::Placement expected;
        std::string error;  // "file: reason", or empty
    } cases[] = {
        {"held by the first file", duke, 3, {false, 0, 0, 0, 0}, ""},
        {"held by the second", duke, 511, {false, 1, 0, 0, 0}, ""},
        {"of two files that hold it, the later", {{"TILES000.ART", 0, 255}, {"TILES001.ART", 200, 455}}, 210,
         {false, 1, 0, 0, 0}, ""},
        {"beyond every file: a new file of 256", duke, 3000, {true, 0, 11, 2816, 256}, ""},
        {"no files at all", {}, 700, {true, 0, 2, 512, 256}, ""},
        {"files of 128 tiles", {{"TILES000.ART", 0, 127}}, 300, {true, 0, 2, 256, 128}, ""},
        {"the last number the ports hold", duke, 30719, {true, 0, 119, 30464, 256}, ""},
        {"above the ports' limit", duke, 30720, {},
         "tile 30720: is beyond the games' tile files, which hold tiles 0 to 30719 (the ports' limit of 30720 tiles; "
         "the original games hold fewer)"},
        {"files of different sizes", {{"TILES000.ART", 0, 255}, {"TILES001.ART", 256, 300}}, 1000, {},
         "tile 1000: is in no tile file, and the files hold different numbers of tiles (TILES000.ART: tiles 0 to "
         "255; TILES001.ART: tiles 256 to 300), so there is no telling which new file it goes into"},
        {"the new file's name taken by a file that does not hold it",
         {{"TILES000.ART", 0, 255}, {"TILES001.ART in DUKE3D.GRP", 1024, 1279}}, 300, {},
         "TILES001.ART in DUKE3D.GRP: holds tiles 1024 to 1279, not tile 300, which would go into a file of that "
         "name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const common::Result<art::Placement> placed = art::place_tile(c.files, c.tile);
        if (!c.error.empty()) {
            ASSERT_FALSE(placed.ok());
            EXPECT_EQ(placed.failure().file + ": " + placed.failure().reason, c.error);
            // A refusal holds no placement, so the checks below must not run for it.
            continue;
        }
        ASSERT_TRUE(placed.ok()) << placed.failure().reason;
        EXPECT_EQ(placed->new_file, c.expected.new_file);
        EXPECT_EQ(placed->file, c.expected.file);
        EXPECT_EQ(placed->file_number, c.expected.file_number);
        EXPECT_EQ(placed->first, c.expected.first);
        EXPECT_EQ(placed->count, c.expected.count);
    }
}
