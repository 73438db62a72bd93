// The tile drawing in memory: the size a tile is drawn at, and two tiles side by side (the
// layout swap show gives a tile beside itself under a pal number).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/tile_picture.h"

namespace {

using pictures::PictureSize;

TEST(TilePicture, FittedSizeScalesDownByOneFactorNeverUp) {
    const struct {
        int width, height, max_width, max_height;
        PictureSize expected;
    } cases[] = {
        {16, 8, 80, 48, {16, 8}},      // fits: its own size
        {80, 48, 80, 48, {80, 48}},    // just fits
        {160, 96, 80, 48, {80, 48}},   // half across and down
        {320, 200, 80, 48, {76, 48}},  // the height bounds it: 320 x 48 / 200 = 76.8
        {400, 40, 100, 58, {100, 10}}, // the width bounds it
        {1000, 1, 80, 48, {80, 1}},    // never below one pixel
        {3, 5000, 80, 48, {1, 48}},
        {10, 10, 0, 0, {1, 1}},        // no room at all: still one pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const PictureSize size = pictures::fitted_size(c.width, c.height, c.max_width, c.max_height);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

// The text of a drawing without its colour sequences (ESC [ ... m).
std::string glyphs_of(const std::string& text) {
    std::string glyphs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            i = text.find('m', i);
            if (i == std::string::npos) break;
            continue;
        }
        glyphs += text[i];
    }
    return glyphs;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(TilePicture, SideBySideDrawsTheTileTwiceUnderItsLabelsInTheirColours) {
    // 2 x 2: colour 1 above colour 2 in the first column, colour 3 above transparency in the second.
    const art::Tile tile{2, 2, {1, 3, 2, 255}};
    pictures::DrawnColours as_is{}, swapped{};
    for (std::size_t i = 0; i < 768; ++i) {
        as_is[i] = static_cast<std::uint8_t>(i % 251);
        swapped[i] = static_cast<std::uint8_t>((i * 7 + 3) % 253);
    }
    const std::string text = pictures::render_tiles_side_by_side(tile, as_is, "tile 9", swapped, "pal 21",
                                                            pictures::ShowStyle::true_colour, {80, 25});
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 2u);
    // The left column is as wide as its label, then the gap of two.
    EXPECT_EQ(lines[0], "tile 9  pal 21");
    EXPECT_EQ(glyphs_of(lines[1]), "\u2580\u2580      \u2580\u2580");

    const auto colour = [](const pictures::DrawnColours& colours, int index, int layer) {
        return "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(colours[3 * index]) + ";" +
               std::to_string(colours[3 * index + 1]) + ";" + std::to_string(colours[3 * index + 2]);
    };
    const std::size_t gap = lines[1].find("      ");
    ASSERT_NE(gap, std::string::npos);
    const std::string left = lines[1].substr(0, gap), right = lines[1].substr(gap);
    for (const auto& [half, colours] : {std::pair{left, as_is}, std::pair{right, swapped}}) {
        // Colour 1 over colour 2 in one sequence, then colour 3 over the terminal's background.
        EXPECT_NE(half.find(colour(colours, 1, 38) + ";" + colour(colours, 2, 48).substr(2) + "m"), std::string::npos)
            << half;
        EXPECT_NE(half.find(colour(colours, 3, 38).substr(2) + ";49m"), std::string::npos) << half;
    }
}

TEST(TilePicture, SideBySideHalvesTheWidthForALargeTile) {
    const art::Tile tile{200, 20, std::vector<std::uint8_t>(200 * 20, 7)};
    const pictures::DrawnColours colours{};
    const std::string text =
        pictures::render_tiles_side_by_side(tile, colours, "a", colours, "b", pictures::ShowStyle::xterm_256, {80, 25});
    const std::vector<std::string> lines = lines_of(text);
    // (80 - 2) / 2 = 39 pixels across, 20 x 39 / 200 = 3 down: two lines under the labels.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "a" + std::string(40, ' ') + "b");
    std::string expected;
    for (int i = 0; i < 39; ++i) expected += "\u2580";
    EXPECT_EQ(glyphs_of(lines[1]), expected + "  " + expected);
    // The last line has only upper pixels: the upper half blocks again, on the terminal's background.
    EXPECT_EQ(glyphs_of(lines[2]), expected + "  " + expected);
}

}  // namespace
