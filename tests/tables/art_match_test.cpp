// The art's colours: a picture matched to the palette (each pixel the nearest colour that is a
// target, ties to the lowest index, never 255 for an opaque pixel, never a fullbright colour),
// dithered, the fullbright colours found from the tables, and the remap between two palettes.
#include <gtest/gtest.h>

#include "support/nearest_by_hand.h"

#include <algorithm>
#include <array>
#include <random>

#include "palettes.h"
#include "tables/art_match.h"

namespace {

tables::Point srgb_point(const std::uint8_t* pixel) {
    return tables::point_of_levels(tables::Match::oklab, pixel[0], pixel[1], pixel[2], game::Levels::eight_bit);
}

using test_palettes::random_palette;
using test_palettes::set_colour;

// The nearest colour to an 8-bit sRGB colour among those not left out and not 255, examined one by
// one: the reference.

}  // namespace

TEST(ArtMatch, EachPixelBecomesTheNearestTargetAndTransparencyBecomes255) {
    // Few distinct colours, so that many are duplicates: ties go to the lowest index. Colour 255
    // and a fullbright colour are exactly some pixels' colours, and neither may be the answer.
    game::GamePalette colours = random_palette(7, 40);
    tables::Fullbright fullbright;
    fullbright.set(3);
    fullbright.set(200);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> level(0, 255);
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 3000; ++i)
        for (int c = 0; c < 4; ++c) rgba.push_back(static_cast<std::uint8_t>(level(random)));
    for (const int exact : {3, 200, 255})
        for (int c = 0; c < 3; ++c) rgba[4 * static_cast<std::size_t>(exact) + c] = static_cast<std::uint8_t>(colours.bytes[3 * exact + c] * 4);

    for (const game::Levels levels : {game::Levels::six_bit, game::Levels::eight_bit}) {
        SCOPED_TRACE(levels == game::Levels::six_bit ? "6-bit levels" : "8-bit levels");
        tables::ColourMatch match = tables::prepare_colour_match(colours, levels, fullbright);
        const std::vector<std::uint8_t> indexes = tables::match_picture(rgba, 100, 30, match, false);
        ASSERT_EQ(indexes.size(), 3000u);
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            const std::uint8_t* pixel = rgba.data() + 4 * i;
            const int expected = pixel[3] < 128 ? 255 : nearest_by_hand(colours, levels, srgb_point(pixel), fullbright);
            ASSERT_EQ(indexes[i], expected) << "pixel " << i;
        }
    }
}

TEST(ArtMatch, DitheringMixesTheNearestColoursAndTransparencyStopsTheError) {
    // Black and white only (the other colours copies of black, which ties give to 0).
    game::GamePalette colours{};
    set_colour(colours, 1, 63, 63, 63);
    tables::ColourMatch match = tables::prepare_colour_match(colours, game::Levels::six_bit, {});
    // A grey halfway in OKLab lightness between them: about half its pixels white.
    const int grey = 99;  // sRGB level of OKLab lightness near 0.5
    const double lightness = tables::oklab_of_srgb(grey, grey, grey).coordinate[0];
    std::vector<std::uint8_t> flat;
    for (int i = 0; i < 64 * 64; ++i) flat.insert(flat.end(), {grey, grey, grey, 255});
    const std::vector<std::uint8_t> plain = tables::match_picture(flat, 64, 64, match, false);
    const std::vector<std::uint8_t> dithered = tables::match_picture(flat, 64, 64, match, true);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), 1), lightness < 0.5 ? 0 : 64 * 64) << "one colour, undithered";
    const double white = static_cast<double>(std::count(dithered.begin(), dithered.end(), 1)) / (64 * 64);
    EXPECT_NEAR(white, lightness, 0.02);

    // A row of three: the middle transparent. The first pixel's error would go 7/16 to the middle,
    // which takes none and passes none, so the third is matched as if alone.
    const int dark = 60;  // plain: black, but its error makes its neighbour white
    const std::vector<std::uint8_t> three = {dark, dark, dark, 255, dark, dark, dark, 0, dark, dark, dark, 255};
    const std::vector<std::uint8_t> solid = {dark, dark, dark, 255, dark, dark, dark, 255, dark, dark, dark, 255};
    EXPECT_EQ(tables::match_picture(three, 3, 1, match, true), (std::vector<std::uint8_t>{0, 255, 0}));
    const std::vector<std::uint8_t> unbroken = tables::match_picture(solid, 3, 1, match, true);
    EXPECT_EQ(unbroken[0], 0);
    EXPECT_EQ(unbroken[1], 1) << "without the gap the error does reach the next pixel";
}

TEST(ArtMatch, ALargePictureIsMatchedAndDitheredAsByHand) {
    // 160 x 120 pixels of 6,000 colours, so that colours repeat and the tables kept by colour are
    // both hit and overrun; a tenth of the pixels transparent. The reference: every pixel's colour
    // (plus its error) against every target, and the error diffusion as match_picture describes it.
    const game::GamePalette colours = random_palette(5);
    tables::Fullbright fullbright;
    for (const std::size_t index : {7u, 100u, 240u}) fullbright.set(index);
    constexpr int width = 160, height = 120;
    std::mt19937 random(29);
    std::uniform_int_distribution<int> level(0, 255);
    std::vector<std::array<std::uint8_t, 3>> drawn(6000);
    for (auto& colour : drawn)
        for (std::uint8_t& channel : colour) channel = static_cast<std::uint8_t>(level(random));
    std::uniform_int_distribution<std::size_t> which(0, drawn.size() - 1);
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
        const auto& colour = drawn[which(random)];
        rgba.insert(rgba.end(), {colour[0], colour[1], colour[2], static_cast<std::uint8_t>(level(random) < 26 ? 0 : 255)});
    }
    tables::ColourMatch match = tables::prepare_colour_match(colours, game::Levels::six_bit, fullbright);
    const tables::PalettePoints points = tables::palette_points(tables::Match::oklab, colours, game::Levels::six_bit);
    const tables::Weights weights = tables::weights_of(tables::Match::oklab);
    const auto nearest_target = [&](const tables::Point& query) {
        int best = -1;
        double best_distance = 0;
        for (int i = 0; i < 255; ++i) {
            if (fullbright[static_cast<std::size_t>(i)]) continue;
            const double d = tables::distance(weights, query, points[static_cast<std::size_t>(i)]);
            if (best < 0 || d < best_distance) {
                best = i;
                best_distance = d;
            }
        }
        return best;
    };
    const auto point_of = [&](std::size_t pixel) {
        return tables::oklab_of_srgb(rgba[4 * pixel], rgba[4 * pixel + 1], rgba[4 * pixel + 2]);
    };

    const std::vector<std::uint8_t> plain = tables::match_picture(rgba, width, height, match, false);
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(plain[i], rgba[4 * i + 3] < 128 ? 255 : nearest_target(point_of(i))) << "plain, pixel " << i;

    // The box the colour asked for is held within: sRGB's colours in OKLab, a little wider.
    constexpr double low[3] = {0.0, -0.24, -0.32}, high[3] = {1.0, 0.28, 0.2};
    std::vector<tables::Point> error(static_cast<std::size_t>(width) * (height + 1), tables::Point{{0, 0, 0}});
    const auto share = [&](int x, int y, const tables::Point& e, double part) {
        if (x < 0 || x >= width) return;
        tables::Point& to = error[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
        for (int axis = 0; axis < 3; ++axis) to.coordinate[axis] += e.coordinate[axis] * part;
    };
    const std::vector<std::uint8_t> dithered = tables::match_picture(rgba, width, height, match, true);
    EXPECT_NE(dithered, plain) << "the error moves some pixels to other colours";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
            if (rgba[4 * i + 3] < 128) {
                ASSERT_EQ(dithered[i], 255) << "pixel " << i;
                continue;
            }
            tables::Point wanted = point_of(i);
            for (int axis = 0; axis < 3; ++axis)
                wanted.coordinate[axis] = std::clamp(wanted.coordinate[axis] + error[i].coordinate[axis], low[axis], high[axis]);
            const int found = nearest_target(wanted);
            ASSERT_EQ(dithered[i], found) << "dithered, pixel " << i;
            tables::Point e;
            for (int axis = 0; axis < 3; ++axis) e.coordinate[axis] = wanted.coordinate[axis] - points[static_cast<std::size_t>(found)].coordinate[axis];
            share(x + 1, y, e, 7.0 / 16);
            share(x - 1, y + 1, e, 3.0 / 16);
            share(x, y + 1, e, 5.0 / 16);
            share(x + 1, y + 1, e, 1.0 / 16);
        }
}

TEST(ArtMatch, TheFullbrightColoursAreThoseTheTablesKeepAndARebuildWouldNot) {
    game::GamePalette colours = random_palette(3);
    set_colour(colours, 0, 0, 0, 0);  // black: kept at every shade by any rebuild
    tables::TableSettings settings;
    settings.shades = 16;
    settings.fullbright.set(0);
    settings.fullbright.set(17);
    settings.fullbright.set(240);
    const std::vector<std::uint8_t> shades = tables::build_shade_tables(colours, settings);
    tables::Fullbright expected;
    expected.set(17);
    expected.set(240);
    EXPECT_EQ(tables::fullbright_of_tables(colours, game::Levels::six_bit, shades, 16), expected);
    EXPECT_TRUE(tables::fullbright_of_tables(colours, game::Levels::six_bit, {}, 0).none()) << "no tables";
}

TEST(ArtMatch, WhatARebuildKeepsAtEveryShadeIsWhatItsTablesKeep) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        game::GamePalette colours = random_palette(seed, seed == 3 ? 20 : 256);
        set_colour(colours, 9, 0, 0, 0);
        set_colour(colours, 10, 1, 0, 1);
        for (const int shades : {1, 8, 32}) {
            tables::TableSettings settings;
            settings.shades = shades;
            const tables::Fullbright kept =
                game::fullbright_colours(tables::build_shade_tables(colours, settings), shades);
            // Every colour a candidate (the grid search), and a game's handful (the brute force):
            // black and its near twin among them, which a rebuild keeps.
            tables::Fullbright handful;
            for (const std::size_t index : {0u, 9u, 10u, 17u, 200u, 240u, 255u}) handful.set(index);
            for (const tables::Fullbright& candidates : {tables::Fullbright().set(), handful})
                EXPECT_EQ(tables::kept_at_every_shade_by_rebuild(colours, settings, candidates), kept & candidates)
                    << "seed " << seed << ", " << shades << " shades, " << candidates.count() << " candidates";
        }
    }
}

TEST(ArtMatch, ARemapKeepsEachColourAndTheFullbrightColoursApart) {
    const game::GamePalette old_colours = random_palette(21);
    // The new palette: the old colours in reverse order (0..254), so that every colour has an exact
    // match elsewhere.
    game::GamePalette reversed{};
    for (int i = 0; i < 255; ++i)
        for (int c = 0; c < 3; ++c) reversed.bytes[3 * (254 - i) + c] = old_colours.bytes[3 * i + c];
    for (int c = 0; c < 3; ++c) reversed.bytes[3 * 255 + c] = old_colours.bytes[3 * 7 + c];  // 255: old colour 7
    const tables::PaletteRemap plain =
        tables::remap_between_palettes(old_colours, game::Levels::six_bit, reversed, game::Levels::six_bit, {});
    for (int i = 0; i < 255; ++i) {
        EXPECT_EQ(plain.map[static_cast<std::size_t>(i)], 254 - i) << i;
        EXPECT_EQ(plain.cost[static_cast<std::size_t>(i)], 0.0) << i;
    }
    EXPECT_EQ(plain.map[255], 255);
    EXPECT_FALSE(tables::is_identity_remap(plain.map));

    // Colour 10 fullbright: it goes onto fullbright 10 although its colour is now at 244, and no
    // other colour goes onto 10 although old colour 244's is there.
    tables::Fullbright fullbright;
    fullbright.set(10);
    const tables::PaletteRemap kept =
        tables::remap_between_palettes(old_colours, game::Levels::six_bit, reversed, game::Levels::six_bit, fullbright);
    EXPECT_EQ(kept.map[10], 10);
    EXPECT_GT(kept.cost[10], 0.0);
    for (int i = 0; i < 256; ++i) {
        if (i != 10) {
            EXPECT_NE(kept.map[static_cast<std::size_t>(i)], 10) << i;
        }
    }

    // The same palette (of no two colours alike): the identity.
    const tables::PaletteRemap same = tables::remap_between_palettes(old_colours, game::Levels::six_bit, old_colours,
                                                                     game::Levels::six_bit, fullbright);
    EXPECT_TRUE(tables::is_identity_remap(same.map));
}
