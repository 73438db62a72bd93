#include "tables/nearest_colour.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "palettes.h"

using namespace tables;
using test_palettes::random_palette;
using test_palettes::set_colour;

namespace {

// Colours of the kinds the tables ask about: the palette's own colours, blends and shades of
// them (where ties between equally near colours happen), midpoints of two colours (ties by
// construction), and points anywhere in and around the level cube (some outside the grid).
std::vector<Point> queries_for(Match match, const game::GamePalette& colours, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> index(0, 255);
    std::uniform_real_distribution<double> level(-4.0, 67.0);
    auto level_of = [&](int i, int channel) { return static_cast<double>(colours.bytes[3 * i + channel]); };
    std::vector<Point> queries;
    for (int i = 0; i < 256; ++i) queries.push_back(point_of_levels(match, level_of(i, 0), level_of(i, 1), level_of(i, 2)));
    for (int n = 0; n < 600; ++n) {
        const int a = index(random);
        const int b = index(random);
        for (const double t : {0.33, 0.5, 0.66}) {
            queries.push_back(point_of_levels(match, t * level_of(a, 0) + (1 - t) * level_of(b, 0),
                                              t * level_of(a, 1) + (1 - t) * level_of(b, 1),
                                              t * level_of(a, 2) + (1 - t) * level_of(b, 2)));
        }
        const double factor = (n % 32) / 32.0;
        queries.push_back(point_of_levels(match, level_of(a, 0) * factor, level_of(a, 1) * factor, level_of(a, 2) * factor));
        queries.push_back(point_of_levels(match, level(random), level(random), level(random)));
    }
    return queries;
}

void expect_fast_equals_brute_force(const game::GamePalette& colours, const std::string& name,
                                    std::uint32_t seed) {
    for (const auto& [match, covering] : {std::pair{Match::oklab, false}, std::pair{Match::rgb, false},
                                          std::pair{Match::oklab, true}, std::pair{Match::rgb, true}}) {
        // The grid laid over a box wider than the palette too, where most of the queries fall,
        // and over a box that leaves some of them out.
        const Point low = match == Match::oklab ? Point{{-0.1, -0.3, -0.35}} : Point{{-2.0, -2.0, -2.0}};
        const Point high = match == Match::oklab ? Point{{1.0, 0.3, 0.25}} : Point{{64.0, 64.0, 64.0}};
        NearestSearch search = covering ? prepare_search_covering(match, colours, game::Levels::six_bit, low, high)
                                        : prepare_search(match, colours);
        const PalettePoints points = palette_points(match, colours);
        const Weights weights = weights_of(match);
        int differences = 0;
        for (const Point& query : queries_for(match, colours, seed)) {
            const int expected = nearest_by_brute_force(weights, points, query);
            const int found = nearest(search, query);
            if (found != expected && ++differences <= 3) {
                ADD_FAILURE() << name << (match == Match::oklab ? " oklab" : " rgb") << (covering ? ", covering" : "")
                              << ": nearest gives " << found
                              << ", the brute force " << expected << " for (" << query.coordinate[0] << ", "
                              << query.coordinate[1] << ", " << query.coordinate[2] << ")";
            }
        }
        EXPECT_EQ(differences, 0) << name;
    }
}

}  // namespace

TEST(NearestColour, FastSearchEqualsBruteForceOnRandomPalettes) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
        expect_fast_equals_brute_force(random_palette(seed), "random palette " + std::to_string(seed), seed);
}

TEST(NearestColour, FastSearchEqualsBruteForceWithManyDuplicates) {
    for (const int distinct : {1, 2, 3, 5, 16, 60}) {
        for (std::uint32_t seed = 100; seed < 105; ++seed) {
            expect_fast_equals_brute_force(random_palette(seed, distinct),
                                           std::to_string(distinct) + " distinct colours, seed " + std::to_string(seed),
                                           seed);
        }
    }
}

TEST(NearestColour, FastSearchEqualsBruteForceOnRampsAndFlatPalettes) {
    expect_fast_equals_brute_force(test_palettes::grey_ramp(), "grey ramp", 7);
    // Colours that differ in one channel only: the grid has no width in the other two.
    game::GamePalette reds{};
    for (int i = 0; i < 256; ++i) set_colour(reds, i, i % 64, 0, 0);
    expect_fast_equals_brute_force(reds, "red ramp", 8);
    // A game palette's layout: ramps of sixteen from dark to light in several hues.
    game::GamePalette ramps{};
    for (int i = 0; i < 256; ++i) {
        const int step = i % 16 * 4 + 3;
        const int hue = i / 16;
        set_colour(ramps, i, hue & 1 ? step : step / 3, hue & 2 ? step : step / 2, hue & 4 ? step : step / 4);
    }
    expect_fast_equals_brute_force(ramps, "ramps", 9);
}

TEST(NearestColour, TieGoesToTheLowestIndex) {
    // Level 1 of red lies exactly halfway between levels 0 and 2: the rgb distances are 30 each.
    game::GamePalette colours{};
    for (int i = 0; i < 256; ++i) set_colour(colours, i, 40, 40, 40);
    set_colour(colours, 9, 0, 0, 0);
    set_colour(colours, 5, 2, 0, 0);
    set_colour(colours, 200, 2, 0, 0);  // a duplicate further on changes nothing
    const Point query = point_of_levels(Match::rgb, 1, 0, 0);
    NearestSearch search = prepare_search(Match::rgb, colours);
    EXPECT_EQ(nearest_by_brute_force(weights_of(Match::rgb), palette_points(Match::rgb, colours), query), 5);
    EXPECT_EQ(nearest(search, query), 5);
    // The colour itself finds its first duplicate.
    EXPECT_EQ(nearest(search, point_of_levels(Match::rgb, 2, 0, 0)), 5);
    EXPECT_EQ(nearest(search, point_of_levels(Match::rgb, 40, 40, 40)), 0);
}

TEST(NearestColour, GuessDoesNotChangeTheAnswer) {
    const game::GamePalette colours = random_palette(77);
    for (const auto& [match, covering] : {std::pair{Match::oklab, false}, std::pair{Match::rgb, false},
                                          std::pair{Match::oklab, true}, std::pair{Match::rgb, true}}) {
        // The grid laid over a box wider than the palette too, where most of the queries fall,
        // and over a box that leaves some of them out.
        const Point low = match == Match::oklab ? Point{{-0.1, -0.3, -0.35}} : Point{{-2.0, -2.0, -2.0}};
        const Point high = match == Match::oklab ? Point{{1.0, 0.3, 0.25}} : Point{{64.0, 64.0, 64.0}};
        NearestSearch search = covering ? prepare_search_covering(match, colours, game::Levels::six_bit, low, high)
                                        : prepare_search(match, colours);
        const PalettePoints points = palette_points(match, colours);
        // Far outside the palette's colours, where the search does not use its grid.
        const double scale = match == Match::rgb ? 63.0 : 1.0;
        for (const Point& outside : {Point{{-0.5, 0.1, 0.2}}, Point{{1.6, 0.6, -0.6}}, Point{{0.5, 2.0, 0.0}}}) {
            const Point query{{outside.coordinate[0] * scale, outside.coordinate[1] * scale, outside.coordinate[2] * scale}};
            const int expected = nearest_by_brute_force(weights_of(match), points, query);
            for (const int guess : {-1, 0, 17, 255}) EXPECT_EQ(nearest(search, query, guess), expected);
        }
    }
}
