// tile show in a pseudo-terminal, read back cell by cell through libvterm: the half blocks and
// their colours (24-bit and the 256 xterm colours), colour 255 left as the terminal's own
// background, a small tile at its own size and a large one scaled down to the terminal's size.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <vector>

#include "pictures/swatches.h"
#include "pty_terminal.h"
#include "support/art_writer.h"
#include "support/file_bytes.h"
#include "support/temporary_directory.h"
#include "support/tile_game_files.h"

namespace {

namespace files = tile_game_files;
using art_writer::PaintedTile;
using Kind = CellColour::Kind;

constexpr char32_t upper_half = U'\u2580';
constexpr char32_t lower_half = U'\u2584';
constexpr std::uint8_t clear = 255;

const std::string colours = files::palette(4);
const CellColour terminal_default{};

// Tile 0, 3 x 5: every way a cell's two pixels can be there or not, and a last row that has no
// row below it.
const PaintedTile small_tile{3, 5,
                             {10, clear, clear,  //
                              20, 30, clear,     //
                              40, 50, 60,        //
                              70, clear, 80,     //
                              90, clear, 100}};

// A tile twice the size of an 80 x 24 picture, in 2 x 2 boxes of four colours each (box (bx, by)
// from colour 4 (bx + 80 by) % 200 on); in a box of each third column three pixels are
// transparent, in one of each fifth column two.
PaintedTile large_tile() {
    PaintedTile tile{160, 96, std::vector<std::uint8_t>(160 * 96)};
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x) {
            const int bx = x / 2, by = y / 2, corner = x % 2 + 2 * (y % 2);
            std::uint8_t pixel = static_cast<std::uint8_t>((bx * 4 + by * 80) % 200 + corner);
            if (bx % 3 == 1 && corner != 0) pixel = clear;
            if (bx % 5 == 2 && corner >= 2) pixel = clear;
            tile.rows[static_cast<std::size_t>(y) * 160 + x] = pixel;
        }
    return tile;
}

struct TileShow : ::testing::Test {
    TemporaryDirectory directory;
    PtyTerminal terminal;

    void SetUp() override {
        const PaintedTile uniform{160, 96, std::vector<std::uint8_t>(160 * 96, 7)};
        write_file("TILES000.ART", art_writer::make_painted_art(0, {small_tile, large_tile(), uniform}));
        write_file("PALETTE.DAT", files::palette_dat(colours, 8));
        write_file("LOOKUP.DAT", files::lookup_dat({21}));
    }

    void show(const std::vector<std::string>& arguments, std::vector<std::string> environment, int columns = 80,
              int rows = 25) {
        PtyOptions options;
        options.arguments = {"tile", "show"};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.directory = directory.path.string();
        options.environment = std::move(environment);
        options.columns = columns;
        options.rows = rows;
        ASSERT_TRUE(start_program(terminal, PALTROVE_BINARY, options));
        ASSERT_TRUE(wait_for_exit(terminal));
        ASSERT_TRUE(WIFEXITED(terminal.exit_status) && WEXITSTATUS(terminal.exit_status) == 0) << terminal.received;
    }
};

CellColour rgb(const std::array<std::uint8_t, 768>& drawn, int index) {
    return {Kind::rgb, -1, drawn[3 * index], drawn[3 * index + 1], drawn[3 * index + 2]};
}

struct ExpectedCell {
    int column, row;
    char32_t character;
    int foreground;  // colour index of the tile, or -1 for the terminal's own
    int background;
};

// The cells of the small tile: where the upper pixel is there, the upper half in its colour over
// the lower's (or the terminal's background); where only the lower, the lower half in its colour.
const ExpectedCell small_tile_cells[] = {
    {1, 1, upper_half, 10, 20}, {2, 1, lower_half, 30, -1}, {3, 1, U' ', -1, -1},
    {1, 2, upper_half, 40, 70}, {2, 2, upper_half, 50, -1}, {3, 2, upper_half, 60, 80},
    {1, 3, upper_half, 90, -1}, {2, 3, U' ', -1, -1},       {3, 3, upper_half, 100, -1},
};

TEST_F(TileShow, SmallTileInTrueColourThroughSwapThenShadeTransparentAsTheBackground) {
    show({"0", "--swap", "21", "--shade", "5"}, {"COLORTERM=truecolor"});
    const auto drawn = files::drawn(colours, files::swap_table(21), files::shade_table(5));
    for (const ExpectedCell& c : small_tile_cells) {
        SCOPED_TRACE("cell " + std::to_string(c.column) + ", " + std::to_string(c.row));
        EXPECT_EQ(cell_at(terminal, c.column, c.row).character, c.character);
        const CellColours cell = cell_colours_at(terminal, c.column, c.row);
        if (c.character != U' ') {
            EXPECT_EQ(cell.foreground, rgb(drawn, c.foreground));
        }
        EXPECT_EQ(cell.background, c.background < 0 ? terminal_default : rgb(drawn, c.background));
    }
    // Drawn at its own size: nothing beside it or below it.
    for (int row = 1; row <= 3; ++row)
        for (int column = 4; column <= 80; ++column) EXPECT_EQ(cell_at(terminal, column, row).character, U' ');
    EXPECT_EQ(row_text(terminal, 4), std::string(80, ' '));
}

TEST_F(TileShow, SmallTileInTheNearestXtermColours) {
    show({"0"}, {});
    const auto drawn = files::drawn(colours);
    const auto xterm = [&drawn](int index) {
        return CellColour{Kind::indexed, pictures::nearest_xterm_colour(drawn[3 * index], drawn[3 * index + 1],
                                                                   drawn[3 * index + 2])};
    };
    for (const ExpectedCell& c : small_tile_cells) {
        SCOPED_TRACE("cell " + std::to_string(c.column) + ", " + std::to_string(c.row));
        EXPECT_EQ(cell_at(terminal, c.column, c.row).character, c.character);
        const CellColours cell = cell_colours_at(terminal, c.column, c.row);
        if (c.character != U' ') {
            EXPECT_EQ(cell.foreground, xterm(c.foreground));
        }
        EXPECT_EQ(cell.background, c.background < 0 ? terminal_default : xterm(c.background));
    }
}

TEST_F(TileShow, LargeTileIsScaledDownToTheTerminalByTheMeanOfEachBox) {
    show({"1"}, {"COLORTERM=truecolor"});
    const auto drawn = files::drawn(colours);
    const PaintedTile tile = large_tile();
    // The picture's pixel (bx, by): transparent where more of its box is, else the mean of the rest.
    const auto box = [&](int bx, int by) {
        int count = 0, sum[3] = {0, 0, 0};
        for (int corner = 0; corner < 4; ++corner) {
            const std::uint8_t pixel = tile.rows[static_cast<std::size_t>(2 * by + corner / 2) * 160 + 2 * bx + corner % 2];
            if (pixel == clear) continue;
            ++count;
            for (int c = 0; c < 3; ++c) sum[c] += drawn[3 * pixel + c];
        }
        if (count < 2) return terminal_default;
        return CellColour{Kind::rgb, -1, (sum[0] + count / 2) / count, (sum[1] + count / 2) / count,
                          (sum[2] + count / 2) / count};
    };
    // 160 x 96 pixels in 80 x 24 cells, the last line of the terminal left for the prompt.
    for (int row = 1; row <= 24; ++row)
        for (int column = 1; column <= 80; ++column) {
            SCOPED_TRACE("cell " + std::to_string(column) + ", " + std::to_string(row));
            const CellColour upper = box(column - 1, 2 * (row - 1));
            const CellColour lower = box(column - 1, 2 * (row - 1) + 1);
            const CellColours cell = cell_colours_at(terminal, column, row);
            const char32_t character = cell_at(terminal, column, row).character;
            if (upper != terminal_default) {
                ASSERT_EQ(character, upper_half);
                ASSERT_EQ(cell.foreground, upper);
                ASSERT_EQ(cell.background, lower);
            } else if (lower != terminal_default) {
                ASSERT_EQ(character, lower_half);
                ASSERT_EQ(cell.foreground, lower);
                ASSERT_EQ(cell.background, terminal_default);
            } else {
                ASSERT_EQ(character, U' ');
                ASSERT_EQ(cell.background, terminal_default);
            }
        }
    EXPECT_EQ(row_text(terminal, 25), std::string(80, ' '));
}

TEST_F(TileShow, TheTerminalsOwnSizeBoundsTheScaling) {
    // 160 x 96 of colour 7 in a terminal of 50 x 40: 50 pixels across, 96 x 50 / 160 = 30 down,
    // 15 lines.
    show({"2"}, {"COLORTERM=truecolor"}, 50, 40);
    const CellColour seven = rgb(files::drawn(colours), 7);
    for (int row = 1; row <= 15; ++row)
        for (int column = 1; column <= 50; ++column) {
            SCOPED_TRACE("cell " + std::to_string(column) + ", " + std::to_string(row));
            ASSERT_EQ(cell_at(terminal, column, row).character, upper_half);
            ASSERT_EQ(cell_colours_at(terminal, column, row).foreground, seven);
            ASSERT_EQ(cell_colours_at(terminal, column, row).background, seven);
        }
    EXPECT_EQ(row_text(terminal, 16), std::string(50, ' '));
}

}  // namespace
