// What a swap table changes, in words, for the listing of LOOKUP.DAT's records.
//
// A table is described by the colours it changes (entries i with table[i] != i) and by ranges
// that give every one of them exactly: a range FIRST-LAST -> TO_FIRST-TO_LAST means the linear
// rule of swap_table.h, the same a map FIRST-LAST=TO_FIRST-TO_LAST applies, so "192-223 ->
// 112-143" is 32 colours moved each onto its own, "192-223 -> 112-127" the 32 squeezed onto 16 as
// a map makes them, "192-223 -> 143-112" reversed, "10-14 -> 12" all onto one and "5 -> 7" a
// single colour. A range starts and ends at a changed colour; a colour inside it that the rule
// leaves where it is (the middle of a reversed range) is not counted as changed. Entry 255 is
// never drawn, yet a table whose entry 255 is not 255 has it counted and described like any
// other, and the listing says so.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/lookup_records.h"
#include "game/swap_table.h"

namespace game {

// The number of entries i with table[i] != i, entry 255 among them when it is not 255.
int changed_colours(SwapTableView table);

// The changed colours as ranges, lowest first, none overlapping: each the longest that the rule
// fits from its first colour on (so a table made by one map over colours that it changes is one
// range). Applied one after another to the identity, they give `table` back.
std::vector<SwapRange> changed_ranges(SwapTableView table);

// "192-223 -> 112-143", "5 -> 7", "10-14 -> 12", "192-223 -> 143-112".
std::string describe_range(const SwapRange& range);

// "changes 32 colours: 192-223 -> 112-143", "changes 1 colour: 5 -> 7", "changes no colours".
// After `most_ranges` ranges (at least one) the rest are counted: "..., 40-41 -> 7 and 12 more
// ranges".
inline constexpr std::size_t listed_ranges = 12;
std::string describe_changes(SwapTableView table, std::size_t most_ranges = listed_ranges);

// The listing of a file: one line per record in file order, its pal number first, then two
// spaces and what it changes ("21  changes 32 colours: 192-223 -> 112-143"), then marks in
// parentheses: a record that a later one of its number overrides ("overridden: a later record
// of pal 21 is in effect"), a table whose entry 255 is not 255 ("entry 255 is 17, not 255; colour
// 255 is never drawn"). A file without records has the one line "no swap tables". A file with
// bytes after its palettes ends with a line that says how many there are.
std::vector<std::string> swap_list_lines(const LookupRecords& file);

}  // namespace game
