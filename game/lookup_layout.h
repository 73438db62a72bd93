// LOOKUP.DAT's own layout: its first byte is the number N of palette swap tables that follow it,
// each a byte (the palette's number) and 256 colour indexes, and the five palettes follow the
// tables. Duke Nukem 3D's own file has 25 tables, so its palettes start at 6426; a modified file
// may have more or fewer.
#pragma once

#include <cstdint>
#include <span>

#include "common/failure.h"

namespace game {

inline constexpr std::uint64_t swap_table_bytes = 257;

struct LookupLayout {
    int swap_tables;                 // N, the file's first byte
    std::uint64_t palettes_offset;   // 1 + 257 N, where the first palette starts
    std::uint64_t size_needed;       // the palettes' end: the least size a file of this layout has

    // Where palette `index` (0 to 4, as in the palette table) starts.
    std::uint64_t palette_offset(int index) const;
};

// The layout that a first byte gives.
LookupLayout lookup_layout(std::uint8_t swap_tables);

// The layout of a LOOKUP.DAT of `file_size` bytes whose first bytes are `start` (at least its
// first byte, unless the file is empty). A file too short for its layout is refused: "holds
// 9000 bytes, fewer than the 10266 its layout needs (25 swap tables, then five palettes)".
common::Result<LookupLayout> check_lookup_layout(std::span<const std::uint8_t> start, std::uint64_t file_size);

}  // namespace game
