#include "game/lookup_layout.h"

#include "common/byte_count.h"
#include "game/game_palette.h"
#include "game/game_stores.h"

namespace game {

std::uint64_t LookupLayout::palette_offset(int index) const {
    return palettes_offset + std::uint64_t{palette_bytes} * static_cast<std::uint64_t>(index);
}

LookupLayout lookup_layout(std::uint8_t swap_tables) {
    const std::uint64_t palettes_offset = 1 + swap_table_bytes * swap_tables;
    return LookupLayout{swap_tables, palettes_offset,
                        palettes_offset + std::uint64_t{palette_bytes} * lookup_palette_count};
}

LookupLayoutCheck check_lookup_layout(std::span<const std::uint8_t> start, std::uint64_t file_size) {
    LookupLayoutCheck check{};
    if (file_size == 0 || start.empty()) {
        check.error = "is empty, but a LOOKUP.DAT starts with the number of its swap tables";
        return check;
    }
    check.layout = lookup_layout(start[0]);
    if (file_size < check.layout.size_needed) {
        const int tables = check.layout.swap_tables;
        check.error = "holds " + common::byte_count(file_size) + ", fewer than the " +
                      std::to_string(check.layout.size_needed) + " its layout needs (" +
                      std::to_string(tables) + (tables == 1 ? " swap table" : " swap tables") +
                      ", then five palettes)";
    }
    return check;
}

}  // namespace game
