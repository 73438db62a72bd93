// What a swap table changes, in words: the changed colours counted, the ranges that give them
// exactly, and the listing of a file's records.
#include "game/swap_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lookup_fixture.h"

using namespace game;
using lookup_fixture::Bytes;
using lookup_fixture::lookup_file;
using lookup_fixture::Record;

namespace {

// Entry i holds i, so no colour changes. The tables below start from this one.
SwapTable identity() {
    SwapTable table;
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return table;
}

// The identity with each range applied by the rule, one after another.
SwapTable with_ranges(const std::vector<SwapRange>& ranges, SwapTable table = identity()) {
    // An entry depends on its range and index alone, not on what the table held before. Where
    // ranges overlap the last one wins outright, and colours outside them all keep the entries of
    // the table passed in.
    for (const SwapRange& range : ranges)
        for (int i = range.first; i <= range.last; ++i)
            table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(range_entry(range, i));
    return table;
}

// Gives 2 * pairs changed colours in as many ranges as pairs: 0-1 -> 1-0 steps downwards, and
// entry 2, which holds 3, does not carry that on, so the next pair starts a range. At most 128
// pairs fit the table.
SwapTable swapped_pairs(int pairs) {
    SwapTable table = identity();
    for (int k = 0; k < pairs; ++k) std::swap(table[static_cast<std::size_t>(2 * k)], table[static_cast<std::size_t>(2 * k + 1)]);
    return table;
}

std::string texts(const std::vector<SwapRange>& ranges) {
    std::string text;
    for (const SwapRange& range : ranges) text += (text.empty() ? "" : ", ") + describe_range(range);
    return text;
}

}  // namespace

TEST(SwapRanges, TheRuleRoundsHalfAwayFromZero) {
    // What is rounded is the distance from the first target, not the entry itself. For 0-4 ->
    // 13-10 the third colour lies -1.5 from 13, which rounds to -2 and gives 11; rounding 11.5
    // would give 12. The range 7-7 has no span to divide by and must still give 9. A list of
    // entries may stop short of its range, as the one for 192-223 does, and then just those are
    // checked.
    const struct {
        SwapRange range;
        std::vector<int> entries;  // from range.first on
    } cases[] = {
        {{0, 2, 0, 1}, {0, 1, 1}},                // 0.5 up
        {{0, 2, 1, 0}, {1, 0, 0}},                // -0.5 down, away from zero
        {{0, 4, 10, 13}, {10, 11, 12, 12, 13}},   // 0.75, 1.5, 2.25
        {{0, 4, 13, 10}, {13, 12, 11, 11, 10}},   // the same downwards
        {{192, 223, 112, 143}, {112, 113, 114}},  // one for one
        {{7, 7, 9, 9}, {9}},
        {{0, 3, 5, 5}, {5, 5, 5, 5}},
    };
    for (const auto& c : cases)
        for (std::size_t k = 0; k < c.entries.size(); ++k)
            EXPECT_EQ(range_entry(c.range, c.range.first + static_cast<int>(k)), c.entries[k])
                << describe_range(c.range) << " at " << c.range.first + static_cast<int>(k);
}

TEST(SwapListing, DescribesWhatATableChanges) {
    SwapTable transparent = identity();
    transparent[255] = 17;
    // Colours 9 and 10 share a target and are listed as one range, while 1 stands alone: three
    // colours in two ranges.
    SwapTable scattered = identity();
    scattered[1] = 2;
    scattered[9] = 0;
    scattered[10] = 0;
    // The count is of entries that differ, not of the width of the ranges. 100-200 -> 200-100
    // spans 101 colours but leaves 150 in place, so it counts 100; 10-14 -> 12 leaves 12 and
    // counts 4. Twelve ranges are listed by default, and the count still takes in the colours of
    // the rest: 16 swapped pairs give 32 colours, 12 ranges and "4 more".
    const struct {
        const char* name;
        SwapTable table;
        const char* text;
    } cases[] = {
        {"identity", identity(), "changes no colours"},
        {"moved", with_ranges({{192, 223, 112, 143}}), "changes 32 colours: 192-223 -> 112-143"},
        {"squeezed", with_ranges({{192, 223, 112, 127}}), "changes 32 colours: 192-223 -> 112-127"},
        {"reversed, its middle left in place", with_ranges({{100, 200, 200, 100}}), "changes 100 colours: 100-200 -> 200-100"},
        {"onto one colour that is among them", with_ranges({{10, 14, 12, 12}}), "changes 4 colours: 10-14 -> 12"},
        {"one colour", with_ranges({{5, 5, 7, 7}}), "changes 1 colour: 5 -> 7"},
        {"several", scattered, "changes 3 colours: 1 -> 2, 9-10 -> 0"},
        {"two maps side by side", with_ranges({{32, 47, 80, 95}, {48, 63, 160, 175}}),
         "changes 32 colours: 32-47 -> 80-95, 48-63 -> 160-175"},
        {"entry 255", transparent, "changes 1 colour: 255 -> 17"},
        {"a range that reaches 255", with_ranges({{250, 255, 0, 5}}), "changes 6 colours: 250-255 -> 0-5"},
        {"more ranges than are listed", swapped_pairs(16),
         "changes 32 colours: 0-1 -> 1-0, 2-3 -> 3-2, 4-5 -> 5-4, 6-7 -> 7-6, 8-9 -> 9-8, 10-11 -> 11-10, "
         "12-13 -> 13-12, 14-15 -> 15-14, 16-17 -> 17-16, 18-19 -> 19-18, 20-21 -> 21-20, 22-23 -> 23-22 "
         "and 4 more ranges"},
        {"one more range than are listed", swapped_pairs(13),
         "changes 26 colours: 0-1 -> 1-0, 2-3 -> 3-2, 4-5 -> 5-4, 6-7 -> 7-6, 8-9 -> 9-8, 10-11 -> 11-10, "
         "12-13 -> 13-12, 14-15 -> 15-14, 16-17 -> 17-16, 18-19 -> 19-18, 20-21 -> 21-20, 22-23 -> 23-22 "
         "and 1 more range"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_changes(c.table), c.text) << c.name;
    // The second argument replaces the default limit on listed ranges.
    EXPECT_EQ(describe_changes(swapped_pairs(3), 2), "changes 6 colours: 0-1 -> 1-0, 2-3 -> 3-2 and 1 more range");
}

// A table made by maps that each change their end colours, over the identity and apart from
// each other, is listed as those maps.
TEST(SwapListing, ATableOfSeparateMapsIsListedAsTheMaps) {
    // A fixed seed gives the same tables on every run, so the trial number in a failure is enough
    // to find its table again.
    std::mt19937 random(5);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<SwapRange> maps;
        for (int first = static_cast<int>(random() % 8); first < 250;) {
            const int last = std::min(255, first + static_cast<int>(random() % 40));
            SwapRange map{first, last, static_cast<int>(random() % 256), static_cast<int>(random() % 256)};
            // A map of one colour has a single entry, so both targets must agree or its text could
            // not match the listing.
            if (first == last) map.to_last = map.to_first;
            // Maps with an end colour that maps to itself are dropped: listed ranges begin and end
            // at changed colours, so such a map would come back shorter than it was made.
            if (map.to_first != first && map.to_last != last) maps.push_back(map);
            // Leaves at least one unchanged colour between maps, so that neighbours cannot run
            // together: after a map ending at 20 the next starts from 22 to 31.
            first = last + 2 + static_cast<int>(random() % 10);
        }
        const SwapTable table = with_ranges(maps);
        EXPECT_EQ(texts(changed_ranges(table)), texts(maps)) << trial;
    }
}

// Whatever the table, its ranges give it back, each starting and ending at a changed colour, and
// the count is of the entries that differ.
TEST(SwapListing, TheRangesOfAnyTableGiveItBack) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 400; ++trial) {
        SwapTable table = identity();
        // Random bytes, maps over one another, and runs of equal entries, in turn.
        const int kind = trial % 3;
        if (kind == 0) {
            for (std::uint8_t& entry : table) entry = static_cast<std::uint8_t>(random() % 256);
        } else {
            // One to seven maps. As 3 and 7 share no factor, both kinds of map meet each of these
            // numbers in the course of the trials.
            for (int step = 0; step < 1 + trial % 7; ++step) {
                const int first = static_cast<int>(random() % 256);
                const int last = std::min(255, first + static_cast<int>(random() % 80));
                const int to = static_cast<int>(random() % 256);
                // Kind 1 slopes between two random targets; kind 2 sends the whole range to one.
                const int to_last = kind == 1 ? static_cast<int>(random() % 256) : to;
                table = with_ranges({{first, last, to, first == last ? to : to_last}}, table);
            }
        }
        const std::vector<SwapRange> ranges = changed_ranges(table);
        // The ranges are applied to a fresh identity, so a changed colour that they leave out
        // fails here as surely as a wrong target does.
        EXPECT_EQ(with_ranges(ranges), table) << trial;
        int differing = 0;
        for (int i = 0; i < 256; ++i) differing += table[static_cast<std::size_t>(i)] != i;
        EXPECT_EQ(changed_colours(table), differing) << trial;
        for (std::size_t r = 0; r < ranges.size(); ++r) {
            EXPECT_NE(table[static_cast<std::size_t>(ranges[r].first)], ranges[r].first) << trial;
            EXPECT_NE(table[static_cast<std::size_t>(ranges[r].last)], ranges[r].last) << trial;
            if (r > 0) {
                // Ranges come in rising order and never overlap, though one may start right after
                // another ends.
                EXPECT_GT(ranges[r].first, ranges[r - 1].last) << trial;
            }
        }
    }
}

TEST(SwapListing, ListsTheRecordsInFileOrderWithTheirMarks) {
    // Sixteen colours from the range and colour 255 make the 17 changed colours expected below;
    // that entry 255 also holds 17 is a separate number.
    SwapTable transparent = with_ranges({{0, 15, 240, 255}});
    transparent[255] = 17;
    // Pal 3 appears twice with another record between, so the lines must keep the file's order,
    // and the mark must go on the earlier of the two, as the later one is in effect.
    const Bytes file = lookup_file(
        {{21, with_ranges({{192, 223, 112, 143}})}, {3, identity()}, {7, transparent}, {3, with_ranges({{5, 5, 7, 7}})}},
        lookup_fixture::trailing_bytes(5));
    const common::Result<LookupRecords> records = parse_lookup_records(file);
    ASSERT_TRUE(records.ok());
    EXPECT_EQ(swap_list_lines(*records), (std::vector<std::string>{
                                             "21  changes 32 colours: 192-223 -> 112-143",
                                             "3  changes no colours  (overridden: a later record of pal 3 is in effect)",
                                             "7  changes 17 colours: 0-15 -> 240-255, 255 -> 17  (entry 255 is 17, not "
                                             "255; colour 255 is never drawn)",
                                             "3  changes 1 colour: 5 -> 7",
                                             "5 bytes after the five palettes, which the game does not read, kept as "
                                             "they are",
                                         }));
    // A file without records gives one line saying so, not an empty list.
    const Bytes empty = lookup_file({});
    const common::Result<LookupRecords> none = parse_lookup_records(empty);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(swap_list_lines(*none), std::vector<std::string>{"no swap tables"});
}
