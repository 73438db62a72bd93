// Blood's shade and palette-swap tables: the PLU files, 64 shade tables of 256 indices each, the
// swap already in them (NORMAL.PLU is the plain shade table), and TRANS.TLU, its 65,536-byte
// translucency table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/failure.h"
#include "game/game_palette.h"
#include "game/palette_dat.h"

namespace game {

inline constexpr int plu_shades = 64;
inline constexpr std::size_t plu_bytes = plu_shades * shade_table_bytes;  // 16,384

// A PLU file's bytes, or a failure that gives its size when it is not 16,384 bytes.
common::Status check_plu(std::span<const std::uint8_t> file);

// A PLU for the palette swap of `swap` (its row 0) through the plain shade tables `normal`: row s
// is normal[s][swap[i]], as the Duke engine builds its palette swaps.
std::array<std::uint8_t, plu_bytes> plu_through(std::span<const std::uint8_t, plu_bytes> normal,
                                                std::span<const std::uint8_t, palette_colours> swap);

}  // namespace game
