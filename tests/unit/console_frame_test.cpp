// What the Windows console layer writes for a grid: only the rectangle that changed.
#include <gtest/gtest.h>

#include "platform/console_frame.h"

namespace {

using platform::FrameArea;
using platform::VideoMemory;

// All cells hold a blank in attribute 0x07, so a test that copies this grid and alters a few cells
// knows exactly where the two grids differ.
VideoMemory blank_grid() {
    VideoMemory grid{};
    for (platform::Cell& cell : grid) cell = platform::Cell{' ', 0x07};
    return grid;
}

// Column and row count from 1 here, while a FrameArea counts from 0. cell(grid, 70, 3) is index 2
// * screen_columns + 69, and a change there is expected in the area as column 69, row 2.
platform::Cell& cell(VideoMemory& grid, int column, int row) {
    return grid[(row - 1) * platform::screen_columns + (column - 1)];
}

// All four edges are inclusive: one changed cell gives left equal to right and top equal to
// bottom, not an area of size zero. That is why emptiness has a flag of its own.
void expect_area(const FrameArea& area, int left, int top, int right, int bottom) {
    EXPECT_FALSE(area.empty);
    EXPECT_EQ(area.left, left);
    EXPECT_EQ(area.top, top);
    EXPECT_EQ(area.right, right);
    EXPECT_EQ(area.bottom, bottom);
}

TEST(ConsoleFrame, AnUnchangedGridWritesNothing) {
    const VideoMemory shown = blank_grid();
    EXPECT_TRUE(platform::changed_area(shown, shown, true).empty);
}

TEST(ConsoleFrame, AnUnknownConsoleGetsAllVisibleCells) {
    const VideoMemory grid = blank_grid();
    // The same grid is passed twice, so a comparison would find nothing. With false as the last
    // argument the comparison must not count, and the full 80 x 25 cells are due.
    expect_area(platform::changed_area(grid, grid, false), 0, 0, 79, 24);
}

TEST(ConsoleFrame, ChangesGiveTheirBoundingRectangle) {
    const VideoMemory shown = blank_grid();
    VideoMemory grid = shown;

    cell(grid, 1, 1).character = 'x';
    expect_area(platform::changed_area(shown, grid, true), 0, 0, 0, 0);

    // A change of colour alone counts; the rectangle spans both changes.
    grid = shown;
    cell(grid, 70, 3).attribute = 0x1F;
    // Neither cell is a corner of the result: the left edge 11 and bottom 8 come from this one,
    // the right edge 69 and top 2 from the one above.
    cell(grid, 12, 9).character = 'y';
    expect_area(platform::changed_area(shown, grid, true), 11, 2, 69, 8);

    // Starting again from the shown grid drops the earlier changes, which would otherwise stretch
    // the rectangle.
    grid = shown;
    cell(grid, 80, 25).character = 'z';
    expect_area(platform::changed_area(shown, grid, true), 79, 24, 79, 24);
}

TEST(ConsoleFrame, RowTwentySixIsNeverWritten) {
    const VideoMemory shown = blank_grid();
    VideoMemory grid = shown;
    // The grid holds at least one row more than the 25 that are visible. Character and attribute
    // are both changed, so neither comparison may reach past row 25.
    cell(grid, 5, 26).character = 'x';
    cell(grid, 5, 26).attribute = 0x4E;
    EXPECT_TRUE(platform::changed_area(shown, grid, true).empty);
}

TEST(ConsoleFrame, CellsShowAsTheirUnicodeCharacters) {
    EXPECT_EQ(platform::console_character('A'), u'A');
    // Code 0 has no glyph and must come out as a blank, not as a NUL character.
    EXPECT_EQ(platform::console_character(0), u' ');
    EXPECT_EQ(platform::console_character(0xDA), u'\u250C');  // single frame corner
    EXPECT_EQ(platform::console_character(0xCD), u'\u2550');  // double frame edge
    EXPECT_EQ(platform::console_character(0x7F), u'\u2302');  // house
    EXPECT_EQ(platform::console_character(0x82), u'\u00E9');
}

}  // namespace
