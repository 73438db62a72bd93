/*
 * Tests palette data already in memory and returns each broken rule as a readable sentence; an
 * empty result means nothing was found. The checks on colours first collect the offending indices
 * in a bitset, so that one finding covers them all, and index_ranges with the small wording
 * helpers then turns the set into text that agrees in number. The duplicate check and the shade 0
 * check share first_copies, so both mean the same thing by a first copy. Nothing is kept between
 * calls, and files are neither opened nor named here.
 */
#include "game/data_rules.h"

#include <algorithm>
#include <array>

#include "common/byte_count.h"

namespace game {

namespace {

// For each colour, the lowest index with the same three levels.
std::array<int, palette_colours> first_copies(const GamePalette& colours) {
    std::array<int, palette_colours> first{};
    for (int index = 0; index < palette_colours; ++index) {
        first[index] = index;
        // Earlier colours are tried from 0 up and the search stops at the first match, which is
        // what makes the result the lowest index. If colours 2, 5 and 9 are the same, both 5 and 9
        // get 2.
        for (int earlier = 0; earlier < index; ++earlier)
            if (std::equal(colours.bytes + 3 * earlier, colours.bytes + 3 * earlier + 3, colours.bytes + 3 * index)) {
                first[index] = earlier;
                break;
            }
    }
    return first;
}

// "3 and 7", "3, 5 and 7".
std::string listed(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The separator goes before each number but the first, and the last one gets the word. For
        // 3, 5 and 7, i = 1 adds a comma and i = 2, where i + 1 equals the size, adds "and".
        if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// Ends in a space, as the ranges follow directly. An empty set would read as a plural, but the
// callers leave before this when no colour is set.
std::string colours_word(const std::bitset<palette_colours>& indices) {
    return indices.count() == 1 ? "colour " : "colours ";
}

// " to another colour, not to itself", " to other colours, not to themselves".
std::string elsewhere(const std::bitset<palette_colours>& indices) {
    return indices.count() == 1 ? " to another colour, not to itself" : " to other colours, not to themselves";
}

}  // namespace

std::string index_ranges(const std::bitset<palette_colours>& indices) {
    std::string text;
    for (int first = 0; first < palette_colours; ++first) {
        if (!indices[first]) continue;
        // Extends the run while the next index is set; the bound is tested first, so the bitset is
        // not read past its end.
        int last = first;
        while (last + 1 < palette_colours && indices[last + 1]) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(first) + (last > first ? "-" + std::to_string(last) : "");
        // Continues from the end of the run, or its later members would be printed again as runs
        // of their own. With 3, 10, 11 and 12 set, the text gets "3", then "10-12", and the loop
        // goes on at 13.
        first = last;
    }
    return text;
}

Findings lookup_findings(const LookupRecords& file) {
    Findings findings;
    // For each pal number, the positions of its records, counted from 1 as in the messages. They
    // are gathered here because a repeated number shows only once all records have been seen.
    std::array<std::vector<int>, 256> records_of{};
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        const SwapRecord& record = file.records[i];
        const std::string which = "record " + std::to_string(i + 1);
        records_of[static_cast<std::size_t>(record.number)].push_back(static_cast<int>(i + 1));
        // The tests run from the narrowest range to the widest, so a number gets at most one of
        // these findings: 252 stops at the reserved numbers, whose text also covers the DOS game,
        // and 200, which is -56 as a signed byte, reaches the last test.
        if (record.number == 0)
            findings.push_back({which + " is of pal 0, the game's own colours, which no swap table replaces"});
        else if (record.number > 250)
            findings.push_back({which + " is of pal " + std::to_string(record.number) +
                                ": the ports reserve the numbers above 250, and the DOS game reads those from 128 "
                                "on as negative"});
        else if (record.number >= 128)
            findings.push_back({which + " is of pal " + std::to_string(record.number) +
                                ": the DOS game reads the numbers from 128 on as negative"});
        // Separate from the tests of the number, so one record can give two findings.
        if (!record.keeps_transparent)
            findings.push_back({which + " (pal " + std::to_string(record.number) + "): entry 255 is " +
                                std::to_string(record.table[transparent_colour]) +
                                ", not 255; colour 255 is transparent and never swapped"});
    }
    // Comes after the records' own findings, in order of pal number. If records 2 and 5 are both
    // of pal 7, this gives one finding for pal 7 that lists both.
    for (int number = 0; number < 256; ++number) {
        const std::vector<int>& records = records_of[static_cast<std::size_t>(number)];
        if (records.size() > 1)
            findings.push_back({"pal " + std::to_string(number) + " has records " + listed(records) +
                                ": the game uses only the last, never " +
                                (records.size() == 2 ? "the earlier" : "the earlier ones")});
    }
    if (!file.trailing.empty())
        findings.push_back({"holds " + common::byte_count(file.trailing.size()) + " after its five palettes, more than " +
                            "its layout (" + std::to_string(file.layout.swap_tables) + " swap tables, then five " +
                            "palettes: " + common::byte_count(file.layout.size_needed) + "); the game reads none of them"});
    return findings;
}

Findings level_findings(const GamePalette& colours, std::string_view title) {
    std::bitset<palette_colours> high;
    int highest = 0;
    for (int index = 0; index < palette_colours; ++index)
        for (int channel = 0; channel < 3; ++channel) {
            // Colours are stored as three bytes each, so colour 10 has its levels at bytes 30, 31
            // and 32.
            const int level = colours.bytes[3 * index + channel];
            if (level <= 63) continue;
            // A colour with several high levels is still one bit, so it is counted once, while the
            // highest level is taken over all the channels.
            high.set(static_cast<std::size_t>(index));
            highest = std::max(highest, level);
        }
    if (high.none()) return {};
    // The outer braces make the list and the inner ones its single finding, whose note flag keeps
    // its default of false.
    return {{std::string(title) + ": " + colours_word(high) + index_ranges(high) +
             (high.count() == 1 ? " has" : " have") + " levels above 63, the highest " + std::to_string(highest) +
             "; a 6-bit palette's levels are 0 to 63"}};
}

Findings duplicate_colour_findings(const GamePalette& colours) {
    const std::array<int, palette_colours> first = first_copies(colours);
    std::bitset<palette_colours> copies;
    // The first of a group has itself as first copy and is not reported. If colours 4, 9 and 12
    // are the same, only 9 and 12 are set.
    for (int index = 0; index < palette_colours; ++index)
        if (first[index] != index) copies.set(static_cast<std::size_t>(index));
    if (copies.none()) return {};
    return {{"game palette: " + colours_word(copies) + index_ranges(copies) +
             (copies.count() == 1 ? " is an exact copy of an earlier colour" : " are exact copies of earlier colours") +
             "; the shade tables reach only the first of each"}};
}

Findings palette_dat_findings(const PaletteDatLayout& file) {
    Findings findings;
    // Without tables there is nothing further to compare, so this is then the only finding.
    if (!file.has_tables) {
        findings.push_back({"holds the palette alone, with no shade or translucency tables; run paltrove tables"});
        return findings;
    }
    const std::array<int, palette_colours> first = first_copies(file.colours);
    std::bitset<palette_colours> astray;
    for (int index = 0; index < palette_colours; ++index) {
        const int mapped = file.shade_tables[static_cast<std::size_t>(index)];
        // Both answers are accepted because they give the same colour on screen. If colour 9 is a
        // copy of colour 4, entry 9 may hold 9 or 4, but 12 would be reported unless it is 9's
        // first copy.
        if (mapped != index && mapped != first[index]) astray.set(static_cast<std::size_t>(index));
    }
    if (astray.any())
        findings.push_back({"shade 0 maps " + colours_word(astray) + index_ranges(astray) + elsewhere(astray) +
                            " (or a first copy); run paltrove tables"});
    // The flag set to true makes this a note, the one finding in these checks that does not mean
    // something is wrong.
    if (!file.trailing.empty())
        findings.push_back({common::byte_count(file.trailing.size()) +
                                " follow the translucency table; the engine reads none of them",
                            true});
    return findings;
}

Findings plu_findings(std::span<const std::uint8_t> file, bool plain_shades) {
    // The exact size comes first, as the first row can be read below only when the file is known
    // to hold it.
    if (file.size() != plu_bytes)
        return {{"holds " + common::byte_count(file.size()) + ", not the " + std::to_string(plu_bytes) +
                 " of 64 shade tables of 256 entries"}};
    if (!plain_shades) return {};
    std::bitset<palette_colours> astray;
    // The row has to be the exact identity. Unlike shade 0 of PALETTE.DAT, a first copy is not
    // excused, as no palette is passed in to tell which colours are the same.
    for (int index = 0; index < palette_colours; ++index)
        if (file[static_cast<std::size_t>(index)] != index) astray.set(static_cast<std::size_t>(index));
    if (astray.none()) return {};
    return {{"row 0, the full light, maps " + colours_word(astray) + index_ranges(astray) + elsewhere(astray)}};
}

Findings translucency_tlu_findings(std::span<const std::uint8_t> file) {
    // Only the size is tested; the entries themselves are not looked at.
    if (file.size() == translucency_table_bytes) return {};
    return {{"holds " + common::byte_count(file.size()) + ", not the " + std::to_string(translucency_table_bytes) +
             " of a translucency table"}};
}

}  // namespace game
