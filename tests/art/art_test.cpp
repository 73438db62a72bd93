// The tile file reader on good and broken files, from bytes in memory and from a file in which
// the tile file is one piece among others, as a member of an archive is.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "art/art.h"
#include "support/art_writer.h"
#include "support/temporary_file.h"

using art_writer::make_art;
using art_writer::Tile;

namespace {

// A view without a copy, so the string has to outlive it. Tests shorten the view with `first(n)`
// to act out data that ends early while the string stays whole.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A real file holding `bytes`, open for reading, closed (and removed) when it goes.
struct OpenFile {
    // Null when no temporary file could be made; the constructor then writes nothing and the
    // destructor closes nothing.
    std::FILE* file;
    explicit OpenFile(const std::string& bytes) : file(temporary_file()) {
        if (file == nullptr) return;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Flushed so that the bytes are in the file before a reader starts. The position stays at
        // the end of what was written, so readers have to seek to the tile file themselves.
        std::fflush(file);
    }
    ~OpenFile() {
        if (file != nullptr) std::fclose(file);
    }
    // A copy would hold the same FILE pointer and close it a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};

// Success gives an empty string, so comparing with an expected message also fails when a broken
// file is accepted. It is a template because the table readers and the tile readers return
// different result types.
template <class T>
std::string error_of(const common::Result<T>& result) {
    return result.ok() ? std::string() : result.failure().reason;
}

// Bytes before and after the tile file in the file that holds it, so that a reader which forgets
// where the tile file starts, or reads past its end, shows it.
const std::string before(37, '\x55');
// These bytes also matter for files cut short. With a tile file of 95 bytes where 96 are needed,
// the holder still has a byte at that place, so a reader that waits for the real end of the file
// would miss the cut. It has to go by the size it is given.
const std::string after(11, '\xAA');

}  // namespace

TEST(ArtFile, GoodFiles) {
    const struct {
        const char* what;
        std::uint32_t first;
        std::vector<Tile> tiles;
        // Counted in the size passed to the readers, so bytes left over after the last tile have
        // to be accepted.
        std::string trailing;
        // A tile counts when its width and height are both above 0, so {16, 0} and {0, 9} are left
        // out.
        std::uint64_t not_empty;
    } cases[] = {
        {"four tiles, an empty one among them", 0, {{8, 4, 0x11223344}, {0, 0, 7}, {3, 5}, {1, 1, 0xFFFFFFFF}}, "", 3},
        {"a file that starts at tile 256, a tile with a width but no height", 256, {{2, 2}, {16, 0}, {0, 9}, {5, 7}}, "", 2},
        {"one tile, bytes after it", 100, {{4, 3, 5}}, "left over", 1},
        {"only empty tiles", 7, {{0, 0}, {0, 0}}, "", 0},
        {"a tall and a wide tile", 0, {{1, 300}, {300, 1}}, "", 2},
        {"tiles of whole squares of 8 x 8 and of parts of them", 0, {{16, 24}, {19, 21}, {7, 9}, {9, 7}}, "", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 999 goes into the header's count field and matches no case's number of tiles. The tables
        // still have to come out right, so the readers must work from the first and last tile
        // numbers and merely report the stated count.
        const std::string file = make_art(c.first, c.tiles, 999) + c.trailing;
        const std::string holder = before + file + after;
        OpenFile open(holder);
        const common::Result<art::ArtFile> parsed = art::parse_art_tables(bytes_of(file), file.size());
        // The same tile file, starting 37 bytes into the holder. Offsets in the result must still
        // count from the tile file's own start, as those from memory do.
        const common::Result<art::ArtFile> read = art::read_art_tables(open.file, before.size(), file.size());
        ASSERT_TRUE(parsed.ok()) << parsed.failure().reason;
        ASSERT_TRUE(read.ok()) << read.failure().reason;
        // The tables and nothing after them.
        const std::uint64_t tables_end = 16 + 8 * c.tiles.size();
        // The header takes 16 bytes and each tile 8 (two of width, two of height, four of
        // animation). Four tiles end at 48, so the position in the holder must be 37 + 48 = 85.
        EXPECT_EQ(std::ftell(open.file), static_cast<long>(before.size() + tables_end));

        for (const art::ArtFile* art : {&*parsed, &*read}) {
            EXPECT_EQ(art->first_tile, c.first);
            // The last number is inclusive: four tiles from 256 end at 259.
            EXPECT_EQ(art->last_tile, c.first + c.tiles.size() - 1);
            EXPECT_EQ(art->stated_count, 999u);
            EXPECT_EQ(art->size, file.size());
            const art::TileRange range = art::tile_range(*art);
            EXPECT_EQ(range.first, c.first);
            EXPECT_EQ(range.last, art->last_tile);
            EXPECT_EQ(range.not_empty, c.not_empty);
            ASSERT_EQ(art->tiles.size(), c.tiles.size());
            // The file stores no offsets, so they are summed from the sizes. In the first case
            // they are 48, 80, 80 and 95: the empty tile adds nothing and shares its offset with
            // the next one.
            std::uint64_t offset = tables_end;
            for (std::size_t i = 0; i < c.tiles.size(); ++i) {
                EXPECT_EQ(art->tiles[i].width, c.tiles[i].width) << i;
                EXPECT_EQ(art->tiles[i].height, c.tiles[i].height) << i;
                EXPECT_EQ(art->tiles[i].animation, c.tiles[i].animation) << i;
                EXPECT_EQ(art->tiles[i].offset, offset) << i;
                offset += std::uint64_t{c.tiles[i].width} * c.tiles[i].height;
            }
        }

        // Each tile's pixels in rows, from the bytes and from the file, reading only the tile.
        for (std::size_t i = 0; i < c.tiles.size(); ++i) {
            const std::uint32_t number = c.first + static_cast<std::uint32_t>(i);
            const art::TileEntry& entry = read->entry(number);
            const common::Result<art::Tile> from_bytes = art::parse_tile(bytes_of(file), *parsed, number);
            // Moves the position away from where the tables or the previous tile left it, so
            // `read_tile` cannot succeed without seeking.
            std::fseek(open.file, 0, SEEK_SET);
            const common::Result<art::Tile> from_file = art::read_tile(open.file, before.size(), *read, number);
            ASSERT_TRUE(from_bytes.ok()) << from_bytes.failure().reason;
            ASSERT_TRUE(from_file.ok()) << from_file.failure().reason;
            // An empty tile has no pixels to read, so where the position ends up is not checked.
            // For another tile it must stop right after its pixels: the 3 x 5 tile at 80 ends at
            // 37 + 95 = 132.
            if (!entry.empty()) {
                EXPECT_EQ(std::ftell(open.file), static_cast<long>(before.size() + entry.offset + entry.pixel_bytes()));
            }
            for (const art::Tile* tile : {&*from_bytes, &*from_file}) {
                EXPECT_EQ(tile->width, c.tiles[i].width);
                EXPECT_EQ(tile->height, c.tiles[i].height);
                // Has to hold before the loops below index the pixels, hence ASSERT.
                ASSERT_EQ(tile->pixels.size(), std::size_t{c.tiles[i].width} * c.tiles[i].height) << number;
                EXPECT_EQ(tile->empty(), entry.empty());
                // The file stores a tile column by column while `at` takes x and y of an image in
                // rows. Expected values are worked out from tile number, x and y, so swapped axes
                // or a neighbour's pixels show up. Sizes such as 19 x 21 and 7 x 9 leave
                // part-filled squares at the edges, and 1 x 300 and 300 x 1 are the extremes.
                for (unsigned y = 0; y < tile->height; ++y)
                    for (unsigned x = 0; x < tile->width; ++x)
                        ASSERT_EQ(tile->at(x, y), art_writer::pixel(number, x, y)) << number << " at " << x << ", " << y;
            }
        }
    }
}

TEST(ArtFile, BrokenFiles) {
    // The tables take 16 + 4 * 8 bytes, and the pixels 32 + 0 + 15 + 1. The last tile is therefore
    // the single byte at 95, and cutting the file to 95 bytes loses just that tile.
    const std::string four = make_art(0, {{8, 4}, {0, 0}, {3, 5}, {1, 1}});  // 48 + 48 bytes
    // Tile 21 starts at 44, after 40 bytes of tables and 4 of tile 20. Cut to 1000 bytes, the file
    // lacks the ends of tiles 21 and 22, and the message must name the first of them.
    const std::string three = make_art(20, {{2, 2}, {200, 200}, {1, 1}});    // 40 + 40005 bytes
    const struct {
        const char* what;
        // Header numbers are changed by index: 0 is the version, 2 the first tile and 3 the last.
        // A last tile of 0xFFFFFFFF makes 4294967296 tiles, a count that no longer fits 32 bits,
        // and tables of 16 + 8 * 4294967296 = 34359738384 bytes. The size has to be refused before
        // anything that large is allocated.
        std::string art;
        std::string error;
    } cases[] = {
        {"empty file", "", "is not a whole tile file: it ends inside its 16-byte header (it has 0 bytes)"},
        {"header cut short", four.substr(0, 15),
         "is not a whole tile file: it ends inside its 16-byte header (it has 15 bytes)"},
        {"version 0", art_writer::with_header_number(four, 0, 0), "is not a Build tile file: its version is 0, not 1"},
        {"version 2", art_writer::with_header_number(four, 0, 2), "is not a Build tile file: its version is 2, not 1"},
        {"version 1 written big-endian", art_writer::with_header_number(four, 0, 0x01000000),
         "is not a Build tile file: its version is 16777216, not 1"},
        {"a first tile after the last", art_writer::with_header_number(four, 2, 4),
         "is not a valid tile file: its first tile, 4, comes after its last, 3"},
        {"a first tile far after the last", art_writer::with_header_number(four, 2, 0xFFFFFFFF),
         "is not a valid tile file: its first tile, 4294967295, comes after its last, 3"},
        {"every tile number", art_writer::with_header_number(four, 3, 0xFFFFFFFF),
         "is not a whole tile file: the tables of its 4294967296 tiles (0 to 4294967295) run past the end of the "
         "file (they need 34359738384 bytes, the file has 96 bytes)"},
        {"tables cut short", art_writer::cut_to(four, 47),
         "is not a whole tile file: the tables of its 4 tiles (0 to 3) run past the end of the file (they need "
         "48 bytes, the file has 47 bytes)"},
        {"the tables of one tile cut short", make_art(5, {{1, 1}}).substr(0, 20),
         "is not a whole tile file: the tables of its 1 tile (5 to 5) run past the end of the file (they need "
         "24 bytes, the file has 20 bytes)"},
        {"the last tile one byte short", art_writer::cut_to(four, 95),
         "is not a whole tile file: its tiles need 96 bytes, the file has 95 bytes (tile 3, 1 x 1 pixels at 95, "
         "is the first to run past the end)"},
        {"no pixels at all", art_writer::cut_to(four, 48),
         "is not a whole tile file: its tiles need 96 bytes, the file has 48 bytes (tile 0, 8 x 4 pixels at 48, "
         "is the first to run past the end)"},
        {"a tile in the middle past the end", art_writer::cut_to(three, 1000),
         "is not a whole tile file: its tiles need 40045 bytes, the file has 1000 bytes (tile 21, 200 x 200 pixels "
         "at 44, is the first to run past the end)"},
        {"the largest tile in a small file", art_writer::with_tile_size(make_art(0, {{2, 3}}), 0, 65535, 65535),
         "is not a whole tile file: its tiles need 4294836249 bytes, the file has 30 bytes (tile 0, 65535 x 65535 "
         "pixels at 24, is the first to run past the end)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const common::Result<art::ArtFile> parsed = art::parse_art_tables(bytes_of(c.art), c.art.size());
        EXPECT_EQ(error_of(parsed), c.error);
        // The messages must be the same as from memory: a tile "at 95" is counted from the tile
        // file's start, not from the holder's, where it would be 132.
        OpenFile open(before + c.art + after);
        EXPECT_EQ(error_of(art::read_art_tables(open.file, before.size(), c.art.size())), c.error);
    }
}

TEST(ArtFile, ATileFileThatTheFileDoesNotHoldWhole) {
    const std::string art = make_art(0, {{2, 2}});
    OpenFile open(art);
    // The tile file is 16 + 8 + 4 = 28 bytes, so from 10 it would have to reach 38.
    EXPECT_EQ(error_of(art::read_art_tables(open.file, 10, art.size())),
              "is not a whole tile file: it should be 28 bytes from 10, but the file ends at 28");
    // Start plus size wraps round to 0 in 64 bits, so a bounds check that simply added them would
    // let this through.
    EXPECT_EQ(error_of(art::read_art_tables(open.file, UINT64_MAX, 1)),
              "is not a whole tile file: it should be 1 byte from 18446744073709551615, but the file ends at 28");
    // The stated size of 28 passes the size checks, but the span holds 20 of the 24 bytes of
    // tables. The reader has to notice the short data itself.
    EXPECT_EQ(error_of(art::parse_art_tables(bytes_of(art).first(20), art.size())), "ended while its tables were read");
}

TEST(ArtFile, TilesTheFileDoesNotHoldAndFilesChangedAfterTheirTablesWereRead) {
    const std::string art = make_art(10, {{2, 2}, {3, 3}});
    const common::Result<art::ArtFile> tables = art::parse_art_tables(bytes_of(art), art.size());
    ASSERT_TRUE(tables.ok());
    OpenFile whole(art);
    // The file is 45 bytes long and the byte taken away is the last pixel of tile 11. The tables
    // were read from the whole file, so they still promise it.
    OpenFile cut(art.substr(0, art.size() - 1));
    // The neighbours on both sides of 10 to 11 and the two ends of the number range. Subtracting
    // the first tile from 9 or 0 would wrap round in unsigned arithmetic, so the range has to be
    // checked before an index is made.
    for (const std::uint32_t number : {9u, 12u, 0u, 0xFFFFFFFFu}) {
        const std::string expected = "holds no tile " + std::to_string(number) + " (it holds tiles 10 to 11)";
        EXPECT_EQ(error_of(art::parse_tile(bytes_of(art), *tables, number)), expected);
        EXPECT_EQ(error_of(art::read_tile(whole.file, 0, *tables, number)), expected);
    }
    EXPECT_EQ(error_of(art::read_tile(cut.file, 0, *tables, 11)), "ended while tile 11 was read");
    EXPECT_EQ(error_of(art::parse_tile(bytes_of(art).first(art.size() - 1), *tables, 11)), "ended while tile 11 was read");
    // Tile 10 takes bytes 32 to 35, well inside the 44 that remain, so the missing byte must not
    // affect it.
    EXPECT_TRUE(art::read_tile(cut.file, 0, *tables, 10).ok());
}

TEST(ArtFile, SeveralFilesAGapInTheNumbersAndANumberInTwoFiles) {
    // The order counts: `file_holding` answers with an index into this vector, and a later file
    // overrides an earlier one. The four files hold tiles 0 to 3, 4 to 5, 10 to 12, and 12.
    std::vector<art::ArtFile> files;
    for (const std::string& art : {make_art(0, {{1, 1}, {0, 0}, {2, 2}, {1, 3}}), make_art(4, {{1, 1}, {1, 1}}),
                                   make_art(10, {{0, 0}, {4, 4}, {2, 1}}), make_art(12, {{9, 9}})}) {
        const common::Result<art::ArtFile> read = art::parse_art_tables(bytes_of(art), art.size());
        ASSERT_TRUE(read.ok()) << read.failure().reason;
        files.push_back(*read);
    }
    // Covers the first and last tile of a range, the gap from 6 to 9 at both its ends, and numbers
    // past the last file. No value means that no file holds the tile.
    const struct { std::uint32_t tile; std::optional<std::size_t> file; } cases[] = {
        {0, 0}, {3, 0}, {4, 1}, {5, 1}, {6, std::nullopt}, {9, std::nullopt}, {10, 2}, {11, 2},
        {12, 3},  // in the third file and the fourth: the later counts
        {13, std::nullopt}, {0xFFFFFFFF, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(art::file_holding(files, c.tile), c.file) << "tile " << c.tile;
    EXPECT_EQ(art::file_holding({}, 0), std::nullopt);

    // The first file has 3 because its tile 1 is 0 x 0, the third has 2 because its tile 10 is.
    // Tile 12 counts in both files that hold it, since a range looks at one file alone.
    const std::uint64_t not_empty[] = {3, 2, 2, 1};
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(art::tile_range(files[i]).not_empty, not_empty[i]) << i;
}

// The number is padded to at least three digits and not cut to three: 1000 makes a longer name
// instead of repeating TILES000.ART.
TEST(ArtFile, TileFileNames) {
    EXPECT_EQ(art::tile_file_name(0), "TILES000.ART");
    EXPECT_EQ(art::tile_file_name(12), "TILES012.ART");
    EXPECT_EQ(art::tile_file_name(999), "TILES999.ART");
    EXPECT_EQ(art::tile_file_name(1000), "TILES1000.ART");
}
