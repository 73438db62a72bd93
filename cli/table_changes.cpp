/*
 * Words the difference between a parsed PALETTE.DAT and its rebuilt bytes. The new bytes are
 * parsed into the same layout type, the tables are compared entry by entry, and the sentence
 * depends on what the old file held.
 */
#include "cli/table_changes.h"

#include <algorithm>

namespace cli {

namespace {

std::size_t differing(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    std::size_t count = 0;
    // Stops at the shorter span; entries beyond it are not counted.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
}

std::string of(std::size_t part, std::size_t whole) { return std::to_string(part) + " of " + std::to_string(whole); }

}  // namespace

std::string describe_table_changes(const game::PaletteDatLayout& old_file, std::span<const std::uint8_t> rebuilt) {
    const common::Result<game::PaletteDatLayout> parsed = game::parse_palette_dat(rebuilt);
    // Without parsed tables there is nothing to count, so only a general sentence is given.
    if (!parsed || !parsed->has_tables) return "the tables would be rebuilt\n";
    const game::PaletteDatLayout& now = *parsed;
    const std::string shade_entries = std::to_string(now.shade_tables.size());
    if (!old_file.has_tables)
        return std::to_string(now.shades) + " shade tables (" + shade_entries +
               " entries) and a translucency table (65536 entries) would be added\n";
    const std::string translucency =
        of(differing(old_file.translucency, now.translucency), now.translucency.size()) +
        " translucency entries would change\n";
    // With different shade counts, say 32 and 16, shade entries are not compared one by one;
    // translucency entries still are.
    if (old_file.shades != now.shades)
        return "the shade tables would go from " + std::to_string(old_file.shades) + " to " +
               std::to_string(now.shades) + " (" + shade_entries + " entries, all new), and " + translucency;
    return of(differing(old_file.shade_tables, now.shade_tables), now.shade_tables.size()) + " shade entries and " +
           translucency;
}

}  // namespace cli
