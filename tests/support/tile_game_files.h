// The game files a tile is drawn through, made by the tests: a palette, a PALETTE.DAT with shade
// tables and a LOOKUP.DAT with swap records, with tables chosen so that the engine's order,
// palette[shade[swap[i]]], gives other colours than any other order, and the 8-bit colours that
// a tile's pixel of colour i is then drawn in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tile_game_files {

using Table = std::array<std::uint8_t, 256>;

// 6-bit levels, every level 0 to 63 occurring, different for each `seed`.
inline std::string palette(int seed) {
    std::string bytes(768, '\0');
    for (int i = 0; i < 768; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 5 + seed * 7) % 64);
    return bytes;
}

inline Table identity() {
    Table table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return table;
}

// The swap table of pal `number` in the LOOKUP.DAT made here; entry 255 stays 255.
inline Table swap_table(int number) {
    Table table = identity();
    for (int i = 0; i < 255; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 5 + number) % 255);
    return table;
}

// Shade table `shade` of the PALETTE.DAT made here.
inline Table shade_table(int shade) {
    Table table = identity();
    for (int i = 0; i < 255; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i + 3 * shade) % 255);
    return table;
}

// PALETTE.DAT: `colours`, `shades` shade tables (shade_table's), a translucency table.
inline std::string palette_dat(const std::string& colours, int shades) {
    std::string bytes = colours;
    bytes += static_cast<char>(shades & 0xFF);
    bytes += static_cast<char>(shades >> 8);
    for (int s = 0; s < shades; ++s)
        for (std::uint8_t entry : shade_table(s)) bytes += static_cast<char>(entry);
    return bytes + std::string(65536, '\x07');
}

// LOOKUP.DAT: a record of swap_table(n) for each of `numbers`, then five palettes (seeds 1 to 5).
inline std::string lookup_dat(const std::vector<int>& numbers) {
    std::string bytes(1, static_cast<char>(numbers.size()));
    for (int number : numbers) {
        bytes += static_cast<char>(number);
        for (std::uint8_t entry : swap_table(number)) bytes += static_cast<char>(entry);
    }
    for (int seed = 1; seed <= 5; ++seed) bytes += palette(seed);
    return bytes;
}

// The 8-bit colours as drawn: entry i is colours[shade[swap[i]]], each 6-bit level times 4.
inline std::array<std::uint8_t, 768> drawn(const std::string& colours, const Table& swap = identity(),
                                           const Table& shade = identity()) {
    std::array<std::uint8_t, 768> result{};
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            result[3 * i + c] = static_cast<std::uint8_t>(static_cast<unsigned char>(colours[3 * shade[swap[i]] + c]) * 4);
    return result;
}

}  // namespace tile_game_files
