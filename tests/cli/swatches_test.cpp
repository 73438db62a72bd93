// The swatch grid's colours: exact xterm colours map to themselves, and the grid's layout.
#include <gtest/gtest.h>

#include <array>

#include "pictures/swatches.h"
#include "tables/colour_space.h"

namespace {

// Index 16 + 36r + 6g + b stands for the cube colour whose levels are cube[r], cube[g], cube[b],
// so the loop takes the index apart again: 196 gives c = 180, steps 5, 0 and 0, and the colour 255
// 0 0.
TEST(Swatches, XtermColoursMapToThemselves) {
    static constexpr int cube[6] = {0, 95, 135, 175, 215, 255};
    for (int index = 16; index < 232; ++index) {
        const int c = index - 16;
        EXPECT_EQ(pictures::nearest_xterm_colour(cube[c / 36], cube[c / 6 % 6], cube[c % 6]), index);
    }
    // The greys run from 8 to 238 in steps of 10. None of them is also a cube level, so each has
    // exactly one index that matches it.
    for (int index = 232; index < 256; ++index) {
        const int grey = 8 + 10 * (index - 232);
        EXPECT_EQ(pictures::nearest_xterm_colour(grey, grey, grey), index);
    }
}

// The search that stops early against comparing all 240 xterm colours by the same distance,
// the lowest index of a tie, over a grid of colours and every grey.
TEST(Swatches, NearestXtermColourIsTheNearestOfAll) {
    static constexpr int cube[6] = {0, 95, 135, 175, 215, 255};
    const auto xterm = [](int index) {
        if (index >= 232) return std::array<int, 3>{8 + 10 * (index - 232), 8 + 10 * (index - 232), 8 + 10 * (index - 232)};
        const int c = index - 16;
        return std::array<int, 3>{cube[c / 36], cube[c / 6 % 6], cube[c % 6]};
    };
    // The levels given to point_of_levels run from 0 to 63. The scaling stays fractional, since
    // rounding here would move the points and could change which one is nearest.
    const auto point = [](int r, int g, int b) {
        constexpr double to_level = 63.0 / 255.0;
        return tables::point_of_levels(tables::Match::oklab, r * to_level, g * to_level, b * to_level);
    };
    const tables::Weights weights = tables::weights_of(tables::Match::oklab);
    const auto nearest_of_all = [&](int r, int g, int b) {
        const tables::Point query = point(r, g, b);
        int best = 16;
        // A negative distance marks that nothing has been compared yet. The strict < below then
        // keeps the lower index when two colours are equally far.
        double best_distance = -1;
        for (int index = 16; index < 256; ++index) {
            const std::array<int, 3> c = xterm(index);
            const double d = tables::distance(weights, query, point(c[0], c[1], c[2]));
            if (best_distance < 0 || d < best_distance) {
                best = index;
                best_distance = d;
            }
        }
        return best;
    };
    // The steps give 18 x 16 x 20 = 5760 colours, with blue ending at 247. ASSERT stops at the
    // first mismatch instead of printing thousands.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 13) ASSERT_EQ(pictures::nearest_xterm_colour(r, g, b), nearest_of_all(r, g, b)) << r << " " << g << " " << b;
    for (int grey = 0; grey < 256; ++grey) ASSERT_EQ(pictures::nearest_xterm_colour(grey, grey, grey), nearest_of_all(grey, grey, grey)) << grey;
}

TEST(Swatches, TheGridHasAHeaderAndSixteenRowsOfSixteenSwatches) {
    game::GamePalette colours{};
    // Three bytes a colour, so byte 51 is the red of colour 17; the rest of the palette stays
    // black.
    colours.bytes[3 * 17] = 63;  // colour 17 pure red: 252 0 0
    const std::string grid = pictures::render_palette(colours, pictures::ShowStyle::xterm_256);
    const std::size_t header_end = grid.find('\n');
    EXPECT_EQ(grid.substr(0, header_end).size(), 3u + 16 * 4);
    // A row's label is the index of its first colour, so this finds the row of colours 16 to 31,
    // whose second swatch is colour 17.
    const std::size_t row_1 = grid.find("\n 16 ");
    ASSERT_NE(row_1, std::string::npos);
    // Second swatch of row 1: the cube's red (196).
    const std::size_t second = grid.find("\x1b[48;5;", grid.find("\x1b[48;5;", row_1) + 1);
    // Twelve characters are the seven of the sequence's start, the three digits, the m and the
    // swatch's first space.
    EXPECT_EQ(grid.substr(second, 12), "\x1b[48;5;196m ");
    // The reset at the end keeps the last background colour from running on into the terminal.
    EXPECT_TRUE(grid.ends_with("\x1b[0m\n"));
}

}  // namespace
