// The layout of a whole PALETTE.DAT, read from and assembled in memory: 768 bytes of palette
// (6-bit levels), a 16-bit little-endian number of shades S, S shade tables of 256 bytes (shade 0
// first; table s maps each colour index to the index that shows it at shade s), the 65,536-byte
// translucency table (entry a x 256 + b is colour a over colour b), then whatever follows, which
// is kept as it is. A file of just the 768 palette bytes has no tables yet.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/failure.h"
#include "game/game_palette.h"

namespace game {

inline constexpr std::size_t shade_count_bytes = 2;
inline constexpr std::size_t shade_table_bytes = palette_colours;
inline constexpr std::size_t translucency_table_bytes = palette_colours * palette_colours;
inline constexpr int max_shade_count = 256;

// The size of a file with `shades` shade tables and nothing after its translucency table
// (74,498 for 32 shades).
constexpr std::size_t palette_dat_size(int shades) {
    return palette_bytes + shade_count_bytes + static_cast<std::size_t>(shades) * shade_table_bytes +
           translucency_table_bytes;
}

// The parts of a file, as views into the bytes it was parsed from (keep those alive).
struct PaletteDatLayout {
    GamePalette colours{};
    bool has_tables = false;                     // false for a 768-byte file
    int shades = 0;                              // S; 0 without tables
    std::span<const std::uint8_t> shade_tables;  // S x 256 bytes
    std::span<const std::uint8_t> translucency;  // 65,536 bytes
    std::span<const std::uint8_t> trailing;      // everything after the translucency table
};

// Splits a file into its parts. Refused, with the sizes in the message, when it is shorter than
// a palette, ends inside its shade count, states no shades or more than 256, or states more
// shades than its length holds; nothing is read past its end.
common::Result<PaletteDatLayout> parse_palette_dat(std::span<const std::uint8_t> file);

// The indices that map to themselves in every one of `shades` shade tables: the colours that
// glow at every light level. Empty without tables.
std::bitset<palette_colours> fullbright_colours(std::span<const std::uint8_t> shade_tables, int shades);

// A whole file: the colours, S, the S x 256 shade bytes, the translucency table and the trailing
// bytes, in that order. `shade_tables` must hold a whole number (1 to 256) of shade tables and
// `translucency` 65,536 bytes.
std::vector<std::uint8_t> assemble_palette_dat(const GamePalette& colours, std::span<const std::uint8_t> shade_tables,
                                               std::span<const std::uint8_t> translucency,
                                               std::span<const std::uint8_t> trailing);

}  // namespace game
