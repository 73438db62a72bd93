/*
 * Derives every offset in a LOOKUP.DAT from its first byte alone, so its fit can be judged from
 * that byte and the file's size without loading the rest.
 */
#include "game/lookup_layout.h"

#include "common/byte_count.h"
#include "game/game_palette.h"
#include "game/palettes.h"

namespace game {

std::uint64_t LookupLayout::palette_offset(int index) const {
    return palettes_offset + std::uint64_t{palette_bytes} * static_cast<std::uint64_t>(index);
}

LookupLayout lookup_layout(std::uint8_t swap_tables) {
    // No tables gives palettes at 1 and a size of 3841; 25 tables give 1 + 257 * 25 = 6426 and
    // 6426 + 5 * 768 = 10266.
    const std::uint64_t palettes_offset = 1 + swap_table_bytes * swap_tables;
    return LookupLayout{swap_tables, palettes_offset,
                        palettes_offset + std::uint64_t{palette_bytes} * lookup_palette_count};
}

common::Result<LookupLayout> check_lookup_layout(std::span<const std::uint8_t> start, std::uint64_t file_size) {
    if (file_size == 0 || start.empty())
        return common::failed("is empty, but a LOOKUP.DAT starts with the number of its swap tables");
    const LookupLayout layout = lookup_layout(start[0]);
    // A longer file passes; what to do with the extra bytes is left to the caller.
    if (file_size < layout.size_needed) {
        const int tables = layout.swap_tables;
        return common::failed("holds " + common::byte_count(file_size) + ", fewer than the " +
                              std::to_string(layout.size_needed) + " its layout needs (" + std::to_string(tables) +
                              (tables == 1 ? " swap table" : " swap tables") + ", then five palettes)");
    }
    return layout;
}

}  // namespace game
