/*
 * Describes swap tables in words by covering their changed colours with linear ranges.
 * changed_ranges walks up the table and, at each changed colour, takes the longest range that
 * reproduces the entries exactly: furthest_end bounds the search and rule_fits checks the
 * candidates. describe_changes turns the count and the ranges into one phrase, and swap_list_lines
 * puts that phrase into a line for each record, followed by its marks.
 */
#include "game/swap_listing.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/byte_count.h"

namespace game {

namespace {

bool changes(SwapTableView table, int i) { return table[static_cast<std::size_t>(i)] != i; }
int entry(SwapTableView table, int i) { return table[static_cast<std::size_t>(i)]; }

// Whether the rule from (first, table[first]) to (last, table[last]) gives every entry between.
bool rule_fits(SwapTableView table, int first, int last) {
    // The rule meets both ends by construction, so only the entries between them are compared; two
    // neighbouring colours always fit.
    const SwapRange range{first, last, entry(table, first), entry(table, last)};
    for (int i = first + 1; i < last; ++i)
        if (range_entry(range, i) != entry(table, i)) return false;
    return true;
}

// How far from `first` the steps between consecutive entries stay within two neighbouring
// values (m and m + 1). Every range the rule makes has such steps (k times a slope, rounded,
// grows by the slope's floor or ceiling), so no range from `first` reaches further.
int furthest_end(SwapTableView table, int first) {
    // These extremes make the first step set both low and high, so a single step never ends the
    // search. Entries 10, 11, 12, 20 have steps 1, 1, 8, and the search ends at the 12.
    int low = std::numeric_limits<int>::max();
    int high = std::numeric_limits<int>::min();
    int end = first;
    for (int i = first + 1; i < palette_colours; ++i) {
        const int step = entry(table, i) - entry(table, i - 1);
        low = std::min(low, step);
        high = std::max(high, step);
        if (high - low > 1) break;
        end = i;
    }
    return end;
}

std::string colours_text(int first, int last) {
    return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

}  // namespace

int changed_colours(SwapTableView table) {
    int count = 0;
    for (int i = 0; i < palette_colours; ++i) count += changes(table, i);
    return count;
}

std::vector<SwapRange> changed_ranges(SwapTableView table) {
    std::vector<SwapRange> ranges;
    for (int first = 0; first < palette_colours;) {
        if (!changes(table, first)) {
            ++first;
            continue;
        }
        int last = first;
        // Goes downwards, so the first end that fits gives the longest range. The bound is
        // necessary but not sufficient, hence the full check. When no end fits, last stays at
        // first and the colour becomes a range of its own.
        for (int end = furthest_end(table, first); end > first; --end) {
            if (changes(table, end) && rule_fits(table, first, end)) {
                last = end;
                break;
            }
        }
        ranges.push_back(SwapRange{first, last, entry(table, first), entry(table, last)});
        // Resumes behind the range, which keeps the ranges apart and in rising order; unchanged
        // colours inside it are already given correctly by its rule.
        first = last + 1;
    }
    return ranges;
}

std::string describe_range(const SwapRange& range) {
    return colours_text(range.first, range.last) + " -> " + colours_text(range.to_first, range.to_last);
}

std::string describe_changes(SwapTableView table, std::size_t most_ranges) {
    const int count = changed_colours(table);
    if (count == 0) return "changes no colours";
    std::string text = "changes " + std::to_string(count) + (count == 1 ? " colour: " : " colours: ");
    const std::vector<SwapRange> ranges = changed_ranges(table);
    // At least one range is shown even when most_ranges is 0. A changed colour exists here, so
    // ranges is not empty and the text after the colon is not either.
    const std::size_t shown = std::min(ranges.size(), std::max<std::size_t>(most_ranges, 1));
    for (std::size_t r = 0; r < shown; ++r) {
        if (r > 0) text += ", ";
        text += describe_range(ranges[r]);
    }
    if (const std::size_t rest = ranges.size() - shown; rest > 0)
        text += " and " + std::to_string(rest) + (rest == 1 ? " more range" : " more ranges");
    return text;
}

std::vector<std::string> swap_list_lines(const LookupRecords& file) {
    std::vector<std::string> lines;
    if (file.records.empty()) lines.push_back("no swap tables");
    for (const SwapRecord& record : file.records) {
        std::string line = std::to_string(record.number) + "  " + describe_changes(record.table);
        if (record.overridden)
            line += "  (overridden: a later record of pal " + std::to_string(record.number) + " is in effect)";
        if (!record.keeps_transparent)
            line += "  (entry 255 is " + std::to_string(record.table[transparent_colour]) +
                    ", not 255; colour 255 is never drawn)";
        lines.push_back(std::move(line));
    }
    // Tested apart from the records, so a file without swap tables can still get this line after
    // "no swap tables".
    if (!file.trailing.empty())
        lines.push_back(common::byte_count(file.trailing.size()) +
                        " after the five palettes, which the game does not read, kept as they are");
    return lines;
}

}  // namespace game
