/*
 * Checks that a PLU file has exactly the size of its 64 shade tables, and builds a new set of
 * tables by sending each colour through a swap before it is shaded.
 */
#include "game/plu_files.h"

#include "common/byte_count.h"

namespace game {

common::Status check_plu(std::span<const std::uint8_t> file) {
    if (file.size() == plu_bytes) return std::nullopt;
    return common::failed("holds " + common::byte_count(file.size()) + ", not the " + std::to_string(plu_bytes) +
                          " of a PLU file's 64 shade tables");
}

std::array<std::uint8_t, plu_bytes> plu_through(std::span<const std::uint8_t, plu_bytes> normal,
                                                std::span<const std::uint8_t, palette_colours> swap) {
    std::array<std::uint8_t, plu_bytes> plu;
    // The swap picks the column and the row stays the same: with swap[5] = 7, entry 2 x 256 + 5 of
    // the result is entry 2 x 256 + 7 of normal.
    for (int shade = 0; shade < plu_shades; ++shade)
        for (int index = 0; index < palette_colours; ++index)
            plu[static_cast<std::size_t>(shade) * shade_table_bytes + static_cast<std::size_t>(index)] =
                normal[static_cast<std::size_t>(shade) * shade_table_bytes + swap[static_cast<std::size_t>(index)]];
    return plu;
}

}  // namespace game
