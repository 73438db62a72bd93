/*
 * Checks the shade and translucency tables built from a palette, the reading of fullbright lists
 * and the palette file put together from them. Many expected entries are worked out by hand on a
 * grey ramp, where matching a colour comes down to choosing a whole level; random palettes serve
 * to compare one build with another. Settings go into the builders together with the palette, and
 * byte tables come out. The last tests parse palette data and derive settings from its layout, so
 * that a rebuild can start from what the file holds. The tests share no state.
 */
#include "tables/tables.h"

#include <gtest/gtest.h>

#include "support/failure_text.h"

#include <random>
#include <string>
#include <vector>

#include "palettes.h"

using namespace tables;
using test_palettes::grey_ramp;
using test_palettes::random_palette;

namespace {

// Matching in rgb measures plain level distances, so a value halfway between two greys is equally
// far from both. The ties worked out by hand below depend on that; OKLab's scale is not even in
// levels.
TableSettings rgb_settings(int shades = default_shades) {
    TableSettings settings;
    settings.shades = shades;
    settings.match = Match::rgb;
    return settings;
}

// The tables lie one after another, 256 entries to a shade: colour 5 at shade 2 is entry 2 * 256 +
// 5 = 517. The vector doesn't check the index, so the shade must be one that was built.
int shade_of(const std::vector<std::uint8_t>& tables, int shade, int colour) { return tables[shade * 256 + colour]; }
// The colour on top picks the row and the one beneath the column, so 252 over 0 is entry 64512
// while 0 over 252 is entry 252. Swapping the arguments swaps the weights of the blend.
int blend_of(const std::vector<std::uint8_t>& table, int over, int under) { return table[over * 256 + under]; }

}  // namespace

// On the grey ramp, colour i is level i / 4 and the first grey of level L is index 4 L; the
// nearest grey to a real level is the nearest whole level, a tie going to the lower.
TEST(ShadeTables, ShadeZeroIsEachColoursFirstDuplicate) {
    for (const Match match : {Match::oklab, Match::rgb}) {
        TableSettings settings;
        settings.match = match;
        const std::vector<std::uint8_t> tables = build_shade_tables(grey_ramp(), settings);
        ASSERT_EQ(tables.size(), 32u * 256);
        // Shade 0 is full brightness, so each colour finds itself at distance 0 along with its
        // copies, and the lowest index wins: colour 255 becomes 252.
        for (int colour = 0; colour < 256; ++colour) EXPECT_EQ(shade_of(tables, 0, colour), colour / 4 * 4) << colour;
    }
}

TEST(ShadeTables, WhiteDarkensByTheShadeFraction) {
    const struct {
        int shade;
        int expected;  // 63 x (32 - shade) / 32, to the nearest level, times 4
    } cases[] = {
        {0, 252},   // 63
        {1, 244},   // 61.03
        {8, 188},   // 47.25
        {16, 124},  // 31.5: a tie between 31 and 32 goes to 31
        {24, 64},   // 15.75
        {31, 8},    // 1.97: the last shade is nearly black
    };
    const std::vector<std::uint8_t> tables = build_shade_tables(grey_ramp(), rgb_settings());
    for (const auto& c : cases) EXPECT_EQ(shade_of(tables, c.shade, 255), c.expected) << "shade " << c.shade;
    // The default matching is tried on the darkest shade alone. The value 1.97 lies so close to
    // level 2 that both ways of measuring agree on index 8.
    const std::vector<std::uint8_t> oklab = build_shade_tables(grey_ramp(), TableSettings{});
    EXPECT_EQ(shade_of(oklab, 31, 255), 8);
}

TEST(ShadeTables, NumberOfShadesSetsTheFractions) {
    // One shade: only the colours themselves. Four shades of level 40: 40, 30, 20, 10.
    EXPECT_EQ(build_shade_tables(grey_ramp(), rgb_settings(1)).size(), 256u);
    // The fraction is (shades - shade) / shades, so it never reaches 0: with four shades the last
    // one still has a quarter of the light, which takes level 40 to 10 and colour 160 to index 40.
    const std::vector<std::uint8_t> four = build_shade_tables(grey_ramp(), rgb_settings(4));
    ASSERT_EQ(four.size(), 4u * 256);
    for (int shade = 0; shade < 4; ++shade) EXPECT_EQ(shade_of(four, shade, 160), (40 - 10 * shade) * 4);
    EXPECT_EQ(build_shade_tables(grey_ramp(), rgb_settings(256)).size(), 256u * 256);
}

TEST(ShadeTables, FullbrightColoursKeepTheirIndexAtEveryShade) {
    TableSettings settings = rgb_settings();
    // Built before the fullbright colours are set, so it shows what the other colours must still
    // be afterwards: marking some colours may not disturb the rest.
    const std::vector<std::uint8_t> plain = build_shade_tables(grey_ramp(), settings);
    const common::Result<Fullbright> list = parse_fullbright("1,240-255");
    ASSERT_TRUE(list) << reason_of(list);
    settings.fullbright = *list;
    const std::vector<std::uint8_t> tables = build_shade_tables(grey_ramp(), settings);
    for (int shade = 0; shade < 32; ++shade) {
        for (int colour = 0; colour < 256; ++colour) {
            const bool fullbright = colour == 1 || colour >= 240;
            // Index 1 is a duplicate of black, 240 to 254 duplicates of other greys: kept anyway.
            EXPECT_EQ(shade_of(tables, shade, colour), fullbright ? colour : shade_of(plain, shade, colour))
                << "shade " << shade << ", colour " << colour;
        }
    }
}

TEST(TranslucencyTable, BlendsTheLevels) {
    TableSettings settings = rgb_settings();
    // The percentage is the weight of the colour on top, 33 by default, and the one beneath gets
    // the rest. The blended level is then matched like any other colour, so the result is the
    // first copy of the nearest grey.
    const std::vector<std::uint8_t> table = build_translucency_table(grey_ramp(), settings);
    ASSERT_EQ(table.size(), 65536u);
    EXPECT_EQ(blend_of(table, 252, 0), 84);    // 0.33 x 63 = 20.79: level 21
    EXPECT_EQ(blend_of(table, 0, 252), 168);   // 0.67 x 63 = 42.21: level 42
    EXPECT_EQ(blend_of(table, 100, 101), 100);  // the same grey over itself
    EXPECT_EQ(blend_of(table, 201, 3), 64);    // 0.33 x 50 = 16.5: a tie between 16 and 17 goes to 16
    settings.translucency_percent = 50;
    const std::vector<std::uint8_t> half = build_translucency_table(grey_ramp(), settings);
    EXPECT_EQ(blend_of(half, 4, 0), 0);  // level 0.5: a tie between 0 and 1 goes to 0
    EXPECT_EQ(blend_of(half, 0, 4), 0);
    EXPECT_EQ(blend_of(half, 12, 4), 8);  // level 2
}

// At 100 or 0 percent the blend is exactly one of the two colours, so the match is at distance 0
// and gives that colour's first copy. The first 256 entries of a shade table hold just those. The
// asserts end the test at the first wrong pair; otherwise a fault could report up to 65536 pairs.
TEST(TranslucencyTable, AllOrNothingIsOneColourOrTheOther) {
    const game::GamePalette colours = random_palette(5, 40);  // with many duplicates
    for (const Match match : {Match::oklab, Match::rgb}) {
        TableSettings settings;
        settings.match = match;
        settings.translucency_percent = 100;
        const std::vector<std::uint8_t> opaque = build_translucency_table(colours, settings);
        settings.translucency_percent = 0;
        const std::vector<std::uint8_t> clear = build_translucency_table(colours, settings);
        const std::vector<std::uint8_t> itself = build_shade_tables(colours, settings);  // shade 0: first duplicates
        for (int over = 0; over < 256; ++over) {
            for (int under = 0; under < 256; ++under) {
                ASSERT_EQ(blend_of(opaque, over, under), itself[over]) << over << " over " << under;
                ASSERT_EQ(blend_of(clear, over, under), itself[under]) << over << " over " << under;
            }
        }
    }
}

TEST(TranslucencyTable, FullbrightColoursHaveNoSpecialCase) {
    TableSettings settings;
    const std::vector<std::uint8_t> plain = build_translucency_table(random_palette(11), settings);
    // Marks all 256 colours. A translucency table that treated fullbright colours specially would
    // then differ in many places, but the marks count only for shades.
    settings.fullbright.set();
    EXPECT_EQ(build_translucency_table(random_palette(11), settings), plain);
}

// The fast build, with its shortcuts for duplicates and repeated channel values, against the
// reference, over settings that reach every path.
TEST(Tables, FastBuildEqualsBruteForce) {
    const struct {
        std::uint32_t seed;
        int distinct;
        int shades;
        int percent;
        const char* fullbright;
    } cases[] = {
        {1, 256, 32, 33, "240-255"}, {2, 256, 1, 0, "0"},      {3, 12, 7, 50, "3,5,7-9"},
        {4, 256, 256, 100, "0-255"}, {5, 2, 32, 66, "128"},     {6, 256, 64, 17, "1-254"},
    };
    // Each case runs with both ways of matching. Between them the rows reach one shade and 256,
    // translucency of 0 and 100 percent, palettes with as few as 2 distinct colours, and a list
    // naming every colour. The functions that build a single table are held to the same reference,
    // so they can't drift from the combined build.
    for (const auto& c : cases) {
        const game::GamePalette colours = random_palette(c.seed, c.distinct);
        for (const Match match : {Match::oklab, Match::rgb}) {
            TableSettings settings;
            settings.shades = c.shades;
            settings.translucency_percent = c.percent;
            // Read without a check because the lists are literals of valid form; a new row needs a
            // valid list too.
            settings.fullbright = *parse_fullbright(c.fullbright);
            settings.match = match;
            const Tables fast = build_tables(colours, settings, Search::fast);
            const Tables reference = build_tables(colours, settings, Search::brute_force);
            EXPECT_EQ(fast.shades, reference.shades) << "seed " << c.seed;
            EXPECT_EQ(fast.translucency, reference.translucency) << "seed " << c.seed;
            EXPECT_EQ(build_shade_tables(colours, settings), reference.shades) << "seed " << c.seed;
            EXPECT_EQ(build_translucency_table(colours, settings), reference.translucency) << "seed " << c.seed;
        }
    }
}

TEST(Tables, BytesAbove63AreLevelsByTheSameRules) {
    // Not a proper palette, but a file may hold one: built alike by both, and nothing is read
    // outside the palette's own levels.
    std::mt19937 random(3);
    game::GamePalette colours{};
    for (std::uint8_t& byte : colours.bytes) byte = static_cast<std::uint8_t>(random() % 256);
    // Makes sure the largest byte occurs, whatever the generator drew.
    colours.bytes[0] = 255;
    for (const Match match : {Match::oklab, Match::rgb}) {
        TableSettings settings;
        settings.match = match;
        settings.shades = 8;
        const Tables fast = build_tables(colours, settings, Search::fast);
        const Tables reference = build_tables(colours, settings, Search::brute_force);
        EXPECT_EQ(fast.shades, reference.shades);
        EXPECT_EQ(fast.translucency, reference.translucency);
    }
}

TEST(TableSettingsCheck, RefusesOutOfRangeValuesInPlainWords) {
    const struct {
        int shades;
        int percent;
        const char* error;
    } cases[] = {
        {32, 33, ""},
        {1, 0, ""},
        {256, 100, ""},
        {0, 33, "the number of shades must be from 1 to 256, not 0"},
        {257, 33, "the number of shades must be from 1 to 256, not 257"},
        {32, 101, "the translucency must be a percentage from 0 to 100, not 101"},
        {32, -1, "the translucency must be a percentage from 0 to 100, not -1"},
    };
    for (const auto& c : cases) {
        TableSettings settings;
        settings.shades = c.shades;
        settings.translucency_percent = c.percent;
        // Accepted settings have no reason, which reads as empty text, so one comparison serves
        // both outcomes. The limits are tried on both sides: 1 and 256 shades pass, 0 and 257
        // don't. Each refused row has one bad value, which leaves no doubt about which message is
        // due.
        EXPECT_EQ(reason_of(check_settings(settings)), c.error);
    }
}

TEST(FullbrightList, ParsesIndicesAndRanges) {
    const struct {
        const char* list;
        std::vector<int> colours;
    } cases[] = {
        {"0", {0}},
        {"255", {255}},
        {"240-243", {240, 241, 242, 243}},
        {"7-7", {7}},
        {"1,3,5-6", {1, 3, 5, 6}},
        {"9,2-3,2", {2, 3, 9}},
        {"007", {7}},
    };
    for (const auto& c : cases) {
        const common::Result<Fullbright> parsed = parse_fullbright(c.list);
        ASSERT_TRUE(parsed) << c.list << ": " << reason_of(parsed);
        Fullbright expected;
        for (const int colour : c.colours) expected.set(colour);
        // Compares whole sets, so a colour too many fails as surely as one missing. Order and
        // repeats in the list leave no trace: "9,2-3,2" is the set 2, 3, 9.
        EXPECT_EQ(*parsed, expected) << c.list;
    }
}

TEST(FullbrightList, RefusesWithAPlainReason) {
    const struct {
        const char* list;
        const char* error;
    } cases[] = {
        {"", "the list of fullbright colours is empty"},
        {",", "the list of fullbright colours has an empty item"},
        {"1,,2", "the list of fullbright colours has an empty item"},
        {"1,", "the list of fullbright colours has an empty item"},
        {"256", "\"256\" is not a colour index from 0 to 255"},
        {"1000", "\"1000\" is not a colour index from 0 to 255"},
        {"abc", "\"abc\" is not a colour index from 0 to 255"},
        {"-5", "\"\" is not a colour index from 0 to 255"},
        {"5-", "\"\" is not a colour index from 0 to 255"},
        {"1-2-3", "\"2-3\" is not a colour index from 0 to 255"},
        {" 1", "\" 1\" is not a colour index from 0 to 255"},
        {"+1", "\"+1\" is not a colour index from 0 to 255"},
        {"1.5", "\"1.5\" is not a colour index from 0 to 255"},
        {"9-3", "the range \"9-3\" runs backwards"},
    };
    // An item is split at its first hyphen and the part that isn't a number is quoted. "-5"
    // therefore complains of the empty text before the hyphen, and "1-2-3" of "2-3", what follows
    // the first one. An empty list has a reason of its own, while a comma with nothing on one side
    // is an empty item.
    for (const auto& c : cases) {
        EXPECT_EQ(reason_of(parse_fullbright(c.list)), c.error) << "\"" << c.list << "\"";
    }
}

TEST(PaletteDatBuild, AppendsTablesAndKeepsTrailingBytes) {
    TableSettings settings = rgb_settings(16);
    settings.fullbright = *parse_fullbright("250-255");
    const std::vector<std::uint8_t> trailing = {9, 8, 7, 6, 5};
    const game::GamePalette colours = grey_ramp();
    const std::vector<std::uint8_t> file = build_palette_dat(colours, settings, trailing);
    ASSERT_EQ(file.size(), game::palette_dat_size(16) + trailing.size());
    const common::Result<game::PaletteDatLayout> parsed = game::parse_palette_dat(file);
    ASSERT_TRUE(parsed) << reason_of(parsed);
    const game::PaletteDatLayout& layout = *parsed;
    EXPECT_EQ(std::vector<std::uint8_t>(layout.colours.bytes, layout.colours.bytes + 768),
              std::vector<std::uint8_t>(colours.bytes, colours.bytes + 768));
    EXPECT_EQ(layout.shades, 16);
    // The same palette and settings must give the tables found in the file, which shows that the
    // parser finds each part where the builder put it.
    const Tables tables = build_tables(colours, settings);
    EXPECT_EQ(std::vector<std::uint8_t>(layout.shade_tables.begin(), layout.shade_tables.end()), tables.shades);
    EXPECT_EQ(std::vector<std::uint8_t>(layout.translucency.begin(), layout.translucency.end()), tables.translucency);
    EXPECT_EQ(std::vector<std::uint8_t>(layout.trailing.begin(), layout.trailing.end()), trailing);

    // Rebuilding it keeps its shades and its fullbright colours, and black, which every shade
    // of black already is.
    const TableSettings again = settings_for(layout);
    EXPECT_EQ(again.shades, 16);
    Fullbright expected = settings.fullbright;
    expected.set(0);
    EXPECT_EQ(again.fullbright, expected);
    EXPECT_EQ(again.translucency_percent, 33);
    // The file was built with rgb matching, yet the settings come back with OKLab: the way of
    // matching is not recovered from the tables.
    EXPECT_EQ(again.match, Match::oklab);
}

TEST(PaletteDatBuild, FileWithoutTablesStartsFromTheDefaults) {
    const game::GamePalette colours = grey_ramp();
    const common::Result<game::PaletteDatLayout> parsed =
        game::parse_palette_dat(std::span<const std::uint8_t>(colours.bytes, game::palette_bytes));
    ASSERT_TRUE(parsed);
    const game::PaletteDatLayout& layout = *parsed;
    const TableSettings settings = settings_for(layout);
    EXPECT_EQ(settings.shades, 32);
    EXPECT_TRUE(settings.fullbright.none());
    // The size is 768 bytes of colours, 32 * 256 = 8192 of shades and 65536 of translucency, with
    // 2 bytes more.
    EXPECT_EQ(build_palette_dat(colours, settings).size(), 74498u);
}
