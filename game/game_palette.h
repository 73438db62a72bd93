// The palette as the game keeps it: 256 colours of three bytes each, red, green and blue, each a
// 6-bit level 0 to 63 (the VGA's DAC). On disk it is the same 768 bytes in the same order.
#pragma once

#include <cstdint>

namespace game {

// How a game keeps its colour levels: 0 to 63 (the VGA's DAC, as the Duke engine's files hold
// them) or 0 to 255 (Blood's). A GamePalette holds the levels of its game as they are.
enum class Levels : std::uint8_t { six_bit, eight_bit };

inline constexpr int palette_colours = 256;
inline constexpr int palette_bytes = palette_colours * 3;

struct GamePalette {
    // Colour i has its red at 3 * i, its green at 3 * i + 1 and its blue at 3 * i + 2.
    std::uint8_t bytes[palette_bytes];
};

}  // namespace game
