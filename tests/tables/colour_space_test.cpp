/*
 * Pins down how red, green and blue levels from 0 to 63 become points in OKLab or rgb space, and
 * how the distance between two points is weighed. Fixed reference values anchor the conversion, a
 * sweep over the greys checks its order, and exact comparisons hold the route through separate
 * channels to the direct one. The tests share no state.
 */
#include "tables/colour_space.h"

#include <gtest/gtest.h>

using namespace tables;

TEST(ColourSpace, OklabOfKnownColours) {
    // Reference values of the OKLab definition for sRGB black, white and the primaries.
    const struct {
        double red, green, blue;  // 6-bit levels
        double L, a, b;
    } cases[] = {
        {0, 0, 0, 0.0, 0.0, 0.0},
        {63, 63, 63, 1.0, 0.0, 0.0},
        {63, 0, 0, 0.627955, 0.224863, 0.125846},
        {0, 63, 0, 0.866440, -0.233888, 0.179498},
        {0, 0, 63, 0.452014, -0.032457, -0.311528},
    };
    for (const auto& c : cases) {
        const Point point = point_of_levels(Match::oklab, c.red, c.green, c.blue);
        EXPECT_NEAR(point.coordinate[0], c.L, 1e-5) << c.red << " " << c.green << " " << c.blue;
        EXPECT_NEAR(point.coordinate[1], c.a, 1e-5) << c.red << " " << c.green << " " << c.blue;
        EXPECT_NEAR(point.coordinate[2], c.b, 1e-5) << c.red << " " << c.green << " " << c.blue;
    }
}

TEST(ColourSpace, LevelsAreSrgbValuesWithTheStandardTransfer) {
    EXPECT_DOUBLE_EQ(level_to_linear(0), 0.0);
    EXPECT_DOUBLE_EQ(level_to_linear(63), 1.0);
    // Below 0.04045 the curve is linear: level 2 is 2/63 = 0.0317.
    EXPECT_DOUBLE_EQ(level_to_linear(2), 2.0 / 63 / 12.92);
    EXPECT_NEAR(level_to_linear(31.5), 0.214041, 1e-6);  // sRGB 0.5
}

// Starting below zero lets level 0, whose lightness is 0, pass the same strict comparison as the
// later levels. A and b stay near 0 because equal channels have no hue; the tolerance allows for
// rounding in the conversion.
TEST(ColourSpace, OklabLightnessRisesWithEveryGreyLevel) {
    double previous = -1.0;
    for (int level = 0; level <= 63; ++level) {
        const Point grey = point_of_levels(Match::oklab, level, level, level);
        EXPECT_GT(grey.coordinate[0], previous) << level;
        EXPECT_NEAR(grey.coordinate[1], 0.0, 1e-7) << level;
        EXPECT_NEAR(grey.coordinate[2], 0.0, 1e-7) << level;
        previous = grey.coordinate[0];
    }
}

// Each squared level difference is multiplied by its channel's weight: 30 for red, 59 for green,
// 11 for blue. Two levels of green therefore give 4 * 59 = 236.
TEST(ColourSpace, RgbDistanceIsWeightedSquaredLevels) {
    const Weights weights = weights_of(Match::rgb);
    const Point black = point_of_levels(Match::rgb, 0, 0, 0);
    EXPECT_EQ(distance(weights, black, point_of_levels(Match::rgb, 1, 0, 0)), 30.0);
    EXPECT_EQ(distance(weights, black, point_of_levels(Match::rgb, 0, 2, 0)), 4 * 59.0);
    EXPECT_EQ(distance(weights, black, point_of_levels(Match::rgb, 0, 0, 3)), 9 * 11.0);
    // The differences are 1, -2 and 3, so the sign must drop out: 30 + 236 + 99 = 365.
    EXPECT_EQ(distance(weights, point_of_levels(Match::rgb, 10, 20, 30), point_of_levels(Match::rgb, 11, 18, 33)),
              30.0 + 4 * 59.0 + 9 * 11.0);
}

// The fast build computes each channel once and the point from the channels; that must be the
// very point the reference gets from the levels.
TEST(ColourSpace, PointFromChannelsIsBitForBitThePointFromLevels) {
    for (const Match match : {Match::oklab, Match::rgb}) {
        // Red stops at 60.5 and green reaches 63, while blue falls from 63 to 39.69, so fractional
        // levels are covered too.
        for (double red = 0; red <= 63; red += 2.75) {
            for (double green = 0; green <= 63; green += 3.5) {
                const double blue = 63 - green * 0.37;
                const Point from_levels = point_of_levels(match, red, green, blue);
                const Point from_channels = point_of_channels(match, channel_of_level(match, red),
                                                              channel_of_level(match, green),
                                                              channel_of_level(match, blue));
                for (int axis = 0; axis < 3; ++axis)
                    ASSERT_EQ(from_levels.coordinate[axis], from_channels.coordinate[axis]);
            }
        }
    }
}
