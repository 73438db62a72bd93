// The swap tables' builders: maps, hue turns and a start from another table, their text, the
// update from a palette file's colours and the colours a table shows.
#include "tables/swap_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "palettes.h"

using namespace tables;
using test_palettes::set_colour;

namespace {

// No entry equals its own index here, since 255 - i = i has no whole solution, so an entry left
// alone can't be mistaken for one reset to the identity. Entry 255 is 0, which lets a test see
// whether a builder restores it to 255 or leaves it as it was.
SwapTable counting_down() {
    SwapTable table;
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
    return table;
}

int entry(const SwapTable& table, int i) { return table[static_cast<std::size_t>(i)]; }

// A colour given in OKLCh (hue in degrees) as the nearest 6-bit levels: OKLab's inverse, linear
// light to sRGB, 63 levels. The colours the hue tests use lie well inside what sRGB shows.
struct Lch {
    double lightness;
    double chroma;
    double hue;
};

// Turns hue and chroma into OKLab's a and b, cubes the three mixed roots, mixes those into linear
// red, green and blue, and encodes each as a level. The asserts need a function returning void, so
// the colour is written into the palette passed in. A level out of range leaves only this
// function: the test is marked failed, the palette keeps its earlier colour at that index, and the
// caller carries on.
void set_lch(game::GamePalette& palette, int index, const Lch& colour) {
    const double radians = colour.hue * std::numbers::pi / 180.0;
    const double a = colour.chroma * std::cos(radians);
    const double b = colour.chroma * std::sin(radians);
    const double l_root = colour.lightness + 0.3963377774 * a + 0.2158037573 * b;
    const double m_root = colour.lightness - 0.1055613458 * a - 0.0638541728 * b;
    const double s_root = colour.lightness - 0.0894841775 * a - 1.2914855480 * b;
    const double l = l_root * l_root * l_root;
    const double m = m_root * m_root * m_root;
    const double s = s_root * s_root * s_root;
    const double linear[3] = {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                              -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                              -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
    int levels[3];
    for (int channel = 0; channel < 3; ++channel) {
        const double v = linear[channel];
        // A negative value takes the straight part of the curve, so the power never gets one. An
        // input of 1 gives 1.055 - 0.055 = 1, which is level 63.
        const double srgb = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        levels[channel] = static_cast<int>(std::lround(63 * srgb));
        ASSERT_GE(levels[channel], 0);
        ASSERT_LE(levels[channel], 63);
    }
    set_colour(palette, index, levels[0], levels[1], levels[2]);
}

struct Placed {
    int index;
    Lch colour;
};

// Black but for the colours placed.
game::GamePalette palette_of(std::initializer_list<Placed> colours) {
    // The braces zero the levels, so the colours not placed are black and too dark to compete with
    // the placed ones in a search for the nearest.
    game::GamePalette palette{};
    for (const Placed& placed : colours) set_lch(palette, placed.index, placed.colour);
    return palette;
}

constexpr Lch base{0.65, 0.08, 30};

SwapStep map_step(int first, int last, int to_first, int to_last) {
    return SwapStep{SwapStep::Kind::map, {first, last, to_first, to_last}, {}};
}
SwapStep hue_step(double degrees, int first, int last) {
    return SwapStep{SwapStep::Kind::hue, {}, {degrees, {first, last}}};
}

}  // namespace

TEST(SwapTables, StartFromTheIdentityOrAnotherTableWithEntry255Kept) {
    const SwapTable identity = identity_swap_table();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(entry(identity, i), i);
    const SwapTable down = counting_down();
    const SwapTable started = swap_table_from(down);
    for (int i = 0; i < 255; ++i) EXPECT_EQ(entry(started, i), 255 - i);
    EXPECT_EQ(entry(started, 255), 255);
    // With no steps the build is just the copy with entry 255 put right, and a null palette is
    // accepted because nothing turns a hue.
    const common::Result<SwapTable> built = build_swap_table(down, {}, nullptr);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(*built, started);
}

TEST(SwapTables, ReadsColourMaps) {
    const struct {
        const char* text;
        game::SwapRange map;
    } good[] = {
        {"192-223=112-143", {192, 223, 112, 143}}, {"0-255=255-0", {0, 255, 255, 0}}, {"5=7", {5, 5, 7, 7}},
        {"10-14=12", {10, 14, 12, 12}},            {"7-7=3-3", {7, 7, 3, 3}},        {"007=0", {7, 7, 0, 0}},
    };
    // A single colour on either side comes back as a range with equal ends: "5=7" gives 5, 5, 7,
    // 7. The target may run downwards, as 255-0 does, and leading zeros don't change a number.
    for (const auto& c : good) {
        const common::Result<game::SwapRange> map = parse_colour_map(c.text);
        ASSERT_TRUE(map.ok()) << c.text << ": " << map.failure().reason;
        EXPECT_EQ(map->first, c.map.first) << c.text;
        EXPECT_EQ(map->last, c.map.last) << c.text;
        EXPECT_EQ(map->to_first, c.map.to_first) << c.text;
        EXPECT_EQ(map->to_last, c.map.to_last) << c.text;
    }
    const std::string form = " is not a colour map: write it as FIRST-LAST=FIRST-LAST, such as 192-223=112-143";
    const struct {
        const char* text;
        std::string reason;
    } bad[] = {
        {"", "\"\"" + form},
        {"192-223", "\"192-223\"" + form},
        {"a-b=c-d", "\"a-b=c-d\"" + form},
        {"1-2=3-4=5", "\"1-2=3-4=5\"" + form},
        {"1-2-3=4", "\"1-2-3=4\"" + form},
        {"-1=3", "\"-1=3\"" + form},
        {"1-2=3-", "\"1-2=3-\"" + form},
        {" 1=2", "\" 1=2\"" + form},
        {"256=1", "\"256\" is not a colour index from 0 to 255"},
        {"1=256", "\"256\" is not a colour index from 0 to 255"},
        {"0-1000=0-3", "\"1000\" is not a colour index from 0 to 255"},
        {"9-3=0-6", "the range \"9-3\" runs backwards: write its lower colour first (the colours it maps onto may "
                    "run downwards)"},
        {"5=10-20", "\"5=10-20\" maps a single colour onto a range: a single colour maps onto a single colour"},
        {"5-5=20-10", "\"5-5=20-10\" maps a single colour onto a range: a single colour maps onto a single colour"},
    };
    // The reasons quote different parts of the text. A wrong shape is quoted whole, a number above
    // 255 alone, and a backward source without its target. "5-5=20-10" counts as a single colour
    // although it is written as a range, so its wider target is refused.
    for (const auto& c : bad) {
        const common::Result<game::SwapRange> map = parse_colour_map(c.text);
        ASSERT_FALSE(map.ok()) << c.text;
        EXPECT_EQ(map.failure().reason, c.reason);
    }
}

TEST(SwapTables, ReadsRangesAndDegrees) {
    const struct {
        const char* text;
        int first;
        int last;
        const char* reason;
    } ranges[] = {
        {"192-223", 192, 223, ""},
        {"40", 40, 40, ""},
        {"0-255", 0, 255, ""},
        {"9-3", 0, 0, "the range \"9-3\" runs backwards: write its lower colour first"},
        {"3-300", 0, 0, "\"300\" is not a colour index from 0 to 255"},
        {"3..9", 0, 0, "\"3..9\" is not a range of colours: write it as FIRST-LAST, such as 192-223, or as one colour"},
    };
    for (const auto& c : ranges) {
        const common::Result<ColourRange> range = parse_colour_range(c.text);
        // One comparison covers both outcomes: an accepted range gives empty text, which is what
        // the accepted rows hold as their reason. The zeros in the refused rows are never
        // compared.
        EXPECT_EQ(range.ok() ? "" : range.failure().reason, c.reason) << c.text;
        if (range.ok()) {
            EXPECT_EQ(range->first, c.first) << c.text;
            EXPECT_EQ(range->last, c.last) << c.text;
        }
    }
    const struct {
        const char* text;
        double degrees;
        bool ok;
    } degrees[] = {
        {"120", 120, true}, {"-45.5", -45.5, true}, {"+30", 30, true}, {"720", 720, true},
        {"", 0, false},     {"ten", 0, false},      {"12deg", 0, false}, {"inf", 0, false}, {"nan", 0, false},
        {"+", 0, false},    {"+-5", 0, false},
    };
    for (const auto& c : degrees) {
        // One sign is allowed but not two, and the whole text must be a finite number, so "12deg"
        // isn't read as 12. The angle isn't reduced: 720 comes back as 720.
        const common::Result<double> parsed = parse_hue_degrees(c.text);
        ASSERT_EQ(parsed.ok(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*parsed, c.degrees) << c.text;
        } else {
            EXPECT_EQ(parsed.failure().reason, "\"" + std::string(c.text) + "\" is not a number of degrees");
        }
    }
}

// An entry is to_first plus its share of the way to to_last, and it is the share that is rounded,
// not the sum. Squeezing 0-4 onto 10-13 adds 0, 0.75, 1.5, 2.25 and 3, giving 10, 11, 12, 12, 13.
// Downwards from 13 the 1.5 becomes 2 and gives 11, where rounding 11.5 itself would give 12. A
// single colour has a width of 0, so its share can't come from a plain division by the width.
TEST(SwapTables, AMapSendsItsRangeLinearlyAndLeavesTheRestAlone) {
    const struct {
        const char* name;
        game::SwapRange map;
        std::vector<int> entries;  // from map.first on
    } cases[] = {
        {"moved", {192, 195, 112, 115}, {112, 113, 114, 115}},
        {"downwards", {10, 13, 40, 37}, {40, 39, 38, 37}},
        {"a single colour", {7, 7, 9, 9}, {9}},
        {"onto one colour", {20, 23, 5, 5}, {5, 5, 5, 5}},
        {"halves rounded away from zero, upwards", {0, 2, 0, 1}, {0, 1, 1}},
        {"halves rounded away from zero, downwards", {0, 2, 1, 0}, {1, 0, 0}},
        {"squeezed", {0, 4, 10, 13}, {10, 11, 12, 12, 13}},
        {"squeezed downwards", {0, 4, 13, 10}, {13, 12, 11, 11, 10}},
        {"stretched", {100, 102, 0, 9}, {0, 5, 9}},
        {"over colour 255, which stays", {252, 255, 0, 3}, {0, 1, 2, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SwapTable start = counting_down();
        SwapTable table = start;
        // counting_down leaves 0 here. The last case maps 252-255 and expects 255 in this entry
        // afterwards, so it has to hold that before the map runs.
        table[255] = 255;
        apply_colour_map(table, c.map);
        for (int i = 0; i < 255; ++i) {
            if (i < c.map.first || i > c.map.last) {
                EXPECT_EQ(entry(table, i), entry(start, i)) << i;
            }
        }
        for (std::size_t k = 0; k < c.entries.size(); ++k)
            EXPECT_EQ(entry(table, c.map.first + static_cast<int>(k)), c.entries[k]) << c.map.first + static_cast<int>(k);
    }
}

// Each step works on the table the earlier ones left. In the first case entry 5 becomes 105 and
// then 1, while 4 and 7 keep 104 and 107; with the steps swapped the wide map wins and 5 ends at
// 105. In the turn after a map, entry 3 shows colour 10 by then, so 120 degrees lead to colour 20;
// turning colour 3 itself, a black, would give a black.
TEST(SwapTables, StepsApplyInOrderALaterOneOverAnEarlierOne) {
    const game::GamePalette palette =
        palette_of({{10, base}, {20, {base.lightness, base.chroma, base.hue + 120}}, {30, {0.5, 0.1, 270}}});
    const struct {
        const char* name;
        std::vector<SwapStep> steps;
        std::vector<std::pair<int, int>> entries;  // colour, entry
    } cases[] = {
        {"maps over one another", {map_step(0, 9, 100, 109), map_step(5, 6, 1, 1)}, {{4, 104}, {5, 1}, {6, 1}, {7, 107}}},
        {"the map last", {map_step(5, 6, 1, 1), map_step(0, 9, 100, 109)}, {{5, 105}, {6, 106}}},
        // A turn starts from the colour an entry shows now, which the map before set.
        {"a turn after a map", {map_step(3, 4, 10, 10), hue_step(120, 3, 3)}, {{3, 20}, {4, 10}}},
        {"a map after a turn", {hue_step(120, 3, 3), map_step(3, 3, 30, 30)}, {{3, 30}}},
        {"a map onto 255, made 255", {map_step(250, 255, 255, 255)}, {{250, 255}, {254, 255}, {255, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SwapTable start = identity_swap_table();
        start[255] = 4;  // made 255 whatever the start says
        const common::Result<SwapTable> table = build_swap_table(start, c.steps, &palette);
        ASSERT_TRUE(table.ok());
        for (const auto& [colour, expected] : c.entries) EXPECT_EQ(entry(*table, colour), expected) << colour;
        EXPECT_EQ(entry(*table, 255), 255);
    }
    // The map comes first and needs no palette, yet the turn after it makes the whole build fail:
    // the caller gets a reason, not a half-built table.
    const std::vector<SwapStep> turn = {map_step(0, 1, 1, 0), hue_step(30, 0, 3)};
    const common::Result<SwapTable> without = build_swap_table(identity_swap_table(), turn, nullptr);
    ASSERT_FALSE(without.ok());
    EXPECT_EQ(without.failure().reason, "turning hues needs the game palette");
}

// The palettes are black but for colours of one lightness and chroma at chosen hues, and a
// few near misses: a turn keeps lightness and chroma and turns counterclockwise.
TEST(SwapTables, AHueTurnLandsOnTheColourOfTheTurnedHue) {
    // With base at hue 30, colour 20 sits at 150 and the near misses 30 and 40 at 125 and 175.
    // Colours 50 and 60 have the turned hue exactly and lose only on lightness or chroma.
    const game::GamePalette palette = palette_of({
        {10, base},
        {15, {base.lightness, base.chroma, base.hue - 120}},        // the turn the other way
        {20, {base.lightness, base.chroma, base.hue + 120}},        // the turn
        {25, {base.lightness, base.chroma, base.hue + 120}},        // the same again: the tie goes to 20
        {30, {base.lightness, base.chroma, base.hue + 95}},         // near misses of the hue
        {40, {base.lightness, base.chroma, base.hue + 145}},
        {50, {base.lightness - 0.08, base.chroma, base.hue + 120}}, // of the lightness
        {60, {base.lightness, base.chroma + 0.05, base.hue + 120}}, // of the chroma
    });
    const struct {
        double degrees;
        int found;
    } cases[] = {{120, 20}, {-240, 20}, {480, 20}, {-120, 15}, {240, 15}, {0, 10}, {360, 10}};
    // Angles a full turn apart are the same: 120, -240 and 480 all take hue 30 to 150 and so to
    // colour 20, while -120 and 240 take it to 270 and colour 15. Entries 4 and 11 border the
    // range; both show black, so a range reaching one too far would send them to index 0.
    for (const auto& c : cases) {
        SwapTable table = identity_swap_table();
        table[5] = 10;  // colour 5 shows colour 10 now
        apply_hue_turn(table, palette, HueTurn{c.degrees, {5, 10}});
        EXPECT_EQ(entry(table, 5), c.found) << c.degrees;
        EXPECT_EQ(entry(table, 10), c.found) << c.degrees;
        EXPECT_EQ(entry(table, 4), 4) << c.degrees;
        EXPECT_EQ(entry(table, 11), 11) << c.degrees;
    }
    // The turned colour only at 255: the nearest of the others.
    const game::GamePalette only_at_255 = palette_of({
        {10, base},
        {255, {base.lightness, base.chroma, base.hue + 120}},
        {30, {base.lightness, base.chroma, base.hue + 95}},
    });
    SwapTable table = identity_swap_table();
    // Colour 255 matches the turned hue exactly but is no target, so the search settles for colour
    // 30, which is 25 degrees off.
    apply_hue_turn(table, only_at_255, HueTurn{120, {10, 10}});
    EXPECT_EQ(entry(table, 10), 30);
}

// No turn, or a whole number of turns, leaves each entry on its colour's first copy; a grey has
// no hue to turn.
TEST(SwapTables, AWholeTurnOrAGreyKeepsTheColour) {
    const game::GamePalette palette = test_palettes::random_palette(3, 60);
    for (const double degrees : {0.0, 360.0, -720.0}) {
        SwapTable table = counting_down();
        apply_hue_turn(table, palette, HueTurn{degrees, {0, 255}});
        for (int i = 0; i < 255; ++i) {
            const int shown = 255 - i;
            int first = 0;
            // Finds the lowest index with the same three levels. It needs no bound, since shown
            // itself matches and ends the search at the latest.
            while (!std::equal(palette.bytes + 3 * first, palette.bytes + 3 * first + 3, palette.bytes + 3 * shown))
                ++first;
            if (first == 255) continue;  // the colour only at 255, which is never a target
            EXPECT_EQ(entry(table, i), first) << degrees << " at " << i;
        }
        EXPECT_EQ(entry(table, 255), 0) << "entry 255 is left alone by a turn";
    }
    const game::GamePalette greys = test_palettes::grey_ramp();
    for (const double degrees : {45.0, 120.0, 200.0}) {
        SwapTable table = identity_swap_table();
        apply_hue_turn(table, greys, HueTurn{degrees, {0, 254}});
        // The integer division drops the remainder: colours 4 to 7 share a level, so colour 7 goes
        // to 7 / 4 * 4 = 4.
        for (int i = 0; i < 255; ++i) EXPECT_EQ(entry(table, i), i / 4 * 4) << degrees << " at " << i;
    }
}

TEST(SwapTables, TheNearestColourIsNever255AndTiesGoToTheLowest) {
    game::GamePalette palette{};
    for (int i = 0; i < 256; ++i) set_colour(palette, i, 63, 63, 63);
    set_colour(palette, 255, 10, 20, 30);
    set_colour(palette, 200, 10, 20, 33);
    set_colour(palette, 90, 10, 20, 34);
    set_colour(palette, 120, 40, 0, 0);
    set_colour(palette, 70, 40, 0, 0);
    const PalettePoints points = palette_points(Match::oklab, palette);
    // Colour 255 is among the points, at distance 0 from itself, yet the answer is 200, three blue
    // levels away. Colour 90 has a lower index but is four levels away: the index decides only
    // between equal distances.
    EXPECT_EQ(nearest_drawable_colour(points, points[255]), 200);
    EXPECT_EQ(nearest_drawable_colour(points, points[120]), 70);
    EXPECT_EQ(nearest_drawable_colour(points, point_of_levels(Match::oklab, 40, 1, 0)), 70);
    EXPECT_EQ(nearest_drawable_colour(points, point_of_levels(Match::oklab, 63, 63, 62)), 0);
}

TEST(SwapTables, AnUpdateKeepsTheEntriesWhoseColourIsAsTheTableShowsIt) {
    game::GamePalette palette = test_palettes::random_palette(8);
    set_colour(palette, 200, 1, 2, 3);  // 100 and 200 show the same colour
    set_colour(palette, 100, 1, 2, 3);
    // The raw levels are 74, 5 and 133; their low six bits are 10, 5 and 5, which colour 61 holds
    // outright. A comparison without the mask would take entry 4 for edited and move it from 60 to
    // 61.
    set_colour(palette, 60, 64 + 10, 5, 128 + 5);  // a file gives its levels' low six bits
    set_colour(palette, 61, 10, 5, 5);
    set_colour(palette, 50, 30, 40, 50);  // unique: nothing else near (30, 40, 49)
    // Paints green the colours whose levels differ from (30, 40, 50) by less than 12 in total, so
    // that 50 is alone near (30, 40, 49). Green itself is 30 + 23 + 50 = 103 away, and the colours
    // set above are far enough off to stay as they are.
    for (int i = 0; i < 256; ++i)
        if (i != 50 && std::abs(palette.bytes[3 * i] - 30) + std::abs(palette.bytes[3 * i + 1] - 40) +
                               std::abs(palette.bytes[3 * i + 2] - 50) < 12)
            set_colour(palette, i, 0, 63, 0);
    set_colour(palette, 255, 7, 7, 7);
    SwapTable current = counting_down();
    current[3] = 200;
    current[4] = 60;
    current[255] = 255;

    // What the table shows now, as a palette file gives it.
    game::GamePalette file = tables::colours_through_swap(palette, current);
    for (std::uint8_t& level : file.bytes) level &= 63;
    file.bytes[3 * 255] = 1;  // entry 255 is 255 whatever the file says
    set_colour(file, 6, 30, 40, 49);  // edited: near 50 alone
    set_colour(file, 7, 1, 2, 3);     // edited onto a colour shown by 100 and 200: the lower
    set_colour(file, 8, 7, 7, 7);     // edited onto colour 255's: never 255
    // Each colour of the file is compared with what the current table shows through the palette.
    // Entries that agree stay, even where a lower index shows the same colour; the others go to
    // the nearest colour below 255.
    const SwapTable updated = updated_swap_table(current, palette, file);
    EXPECT_EQ(entry(updated, 3), 200) << "kept, though 100 shows the same";
    EXPECT_EQ(entry(updated, 4), 60) << "kept: the file gives the low six bits of its levels";
    EXPECT_EQ(entry(updated, 6), 50);
    EXPECT_EQ(entry(updated, 7), 100);
    EXPECT_NE(entry(updated, 8), 255);
    EXPECT_EQ(entry(updated, 255), 255);
    for (int i = 0; i < 255; ++i)
        if (i != 6 && i != 7 && i != 8) {
            EXPECT_EQ(entry(updated, i), entry(current, i)) << i;
        }
    // Colour 61 is (10, 5, 5), as the file gives colour 60: a table entry that did not show it
    // before becomes 61, the first colour that is exactly it.
    set_colour(file, 9, 10, 5, 5);
    EXPECT_EQ(entry(updated_swap_table(current, palette, file), 9), 61);
}

// The swap comes first and the shade second. Colour 1 swaps to 254 and shades to 255, the (256 -
// 1) % 256 expected below; shading first would give 2 and then 253. Colour 0 swaps to 255 and the
// shade table wraps that to 0, hence the remainder.
TEST(SwapTables, TheColoursATableShowsGoThroughTheShadeTable) {
    const game::GamePalette palette = test_palettes::random_palette(4);
    const SwapTable down = counting_down();
    SwapTable shade;
    for (int i = 0; i < 256; ++i) shade[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i + 1) % 256);
    const game::GamePalette swapped = colours_through_swap(palette, down);
    const game::GamePalette shaded = colours_through_swap(palette, down, shade);
    for (int i = 0; i < 256; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(swapped.bytes[3 * i + channel], palette.bytes[3 * (255 - i) + channel]) << i;
            EXPECT_EQ(shaded.bytes[3 * i + channel], palette.bytes[3 * ((256 - i) % 256) + channel]) << i;
        }
    }
}
