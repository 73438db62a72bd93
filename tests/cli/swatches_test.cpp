// The swatch grid's colours: exact xterm colours map to themselves, and the grid's layout.
#include <gtest/gtest.h>

#include "cli/swatches.h"

namespace {

TEST(Swatches, XtermColoursMapToThemselves) {
    static constexpr int cube[6] = {0, 95, 135, 175, 215, 255};
    for (int index = 16; index < 232; ++index) {
        const int c = index - 16;
        EXPECT_EQ(cli::nearest_xterm_colour(cube[c / 36], cube[c / 6 % 6], cube[c % 6]), index);
    }
    for (int index = 232; index < 256; ++index) {
        const int grey = 8 + 10 * (index - 232);
        EXPECT_EQ(cli::nearest_xterm_colour(grey, grey, grey), index);
    }
}

TEST(Swatches, TheGridHasAHeaderAndSixteenRowsOfSixteenSwatches) {
    game::GamePalette colours{};
    colours.bytes[3 * 17] = 63;  // colour 17 pure red: 252 0 0
    const std::string grid = cli::render_palette(colours, cli::ShowStyle::xterm_256);
    const std::size_t header_end = grid.find('\n');
    EXPECT_EQ(grid.substr(0, header_end).size(), 3u + 16 * 4);
    const std::size_t row_1 = grid.find("\n 16 ");
    ASSERT_NE(row_1, std::string::npos);
    // Second swatch of row 1: the cube's red (196).
    const std::size_t second = grid.find("\x1b[48;5;", grid.find("\x1b[48;5;", row_1) + 1);
    EXPECT_EQ(grid.substr(second, 12), "\x1b[48;5;196m ");
    EXPECT_TRUE(grid.ends_with("\x1b[0m\n"));
}

}  // namespace
