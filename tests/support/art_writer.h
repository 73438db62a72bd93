// Build tile files made by the tests, good and broken: tiles in, the file's bytes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace art_writer {

struct Tile {
    std::uint16_t width;
    std::uint16_t height;
    std::uint32_t animation = 0;
};

inline void put_little_endian_16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

inline void put_little_endian_32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The colour of pixel (x, y) of tile `number` in the files made here: different in neighbouring
// columns, rows and tiles, so that pixels taken in the wrong order or from the wrong tile show.
inline std::uint8_t pixel(std::uint32_t number, unsigned x, unsigned y) {
    return static_cast<std::uint8_t>(x * 16 + y * 3 + number * 7);
}

// The file holding `tiles` numbered from `first`: the header (version 1, the count, the first
// and last number), the widths, the heights, the animation words, then each tile's pixels
// column by column. `stated_count` is what the header's unreliable count says.
inline std::string make_art(std::uint32_t first, const std::vector<Tile>& tiles, std::uint32_t stated_count = 0) {
    const std::size_t n = tiles.size();
    std::string bytes(16 + 8 * n, '\0');
    put_little_endian_32(bytes, 0, 1);
    put_little_endian_32(bytes, 4, stated_count);
    put_little_endian_32(bytes, 8, first);
    put_little_endian_32(bytes, 12, first + static_cast<std::uint32_t>(n) - 1);
    for (std::size_t i = 0; i < n; ++i) {
        put_little_endian_16(bytes, 16 + 2 * i, tiles[i].width);
        put_little_endian_16(bytes, 16 + 2 * n + 2 * i, tiles[i].height);
        put_little_endian_32(bytes, 16 + 4 * n + 4 * i, tiles[i].animation);
    }
    for (std::size_t i = 0; i < n; ++i)
        for (unsigned x = 0; x < tiles[i].width; ++x)
            for (unsigned y = 0; y < tiles[i].height; ++y)
                bytes += static_cast<char>(pixel(first + static_cast<std::uint32_t>(i), x, y));
    return bytes;
}

// A tile of given pixels, row by row from the top left: the pixel at column x of row y is
// rows[y * width + x], as a drawing reads it.
struct PaintedTile {
    std::uint16_t width;
    std::uint16_t height;
    std::vector<std::uint8_t> rows;
};

// The file holding `tiles` numbered from `first`, each tile's pixels stored column by column as the
// games store them.
inline std::string make_painted_art(std::uint32_t first, const std::vector<PaintedTile>& tiles) {
    std::vector<Tile> sizes;
    for (const PaintedTile& tile : tiles) sizes.push_back({tile.width, tile.height});
    std::string bytes = make_art(first, sizes);
    bytes.resize(16 + 8 * tiles.size());
    for (const PaintedTile& tile : tiles)
        for (unsigned x = 0; x < tile.width; ++x)
            for (unsigned y = 0; y < tile.height; ++y) bytes += static_cast<char>(tile.rows[y * tile.width + x]);
    return bytes;
}

// ---- Breaking a file -------------------------------------------------------------------------

// One of the header's four numbers (0 version, 1 count, 2 first, 3 last), whatever follows.
inline std::string with_header_number(std::string art, std::size_t index, std::uint32_t value) {
    put_little_endian_32(art, 4 * index, value);
    return art;
}

// The width and height that the tables give tile `index` (counted from the file's first), whatever
// pixels follow.
inline std::string with_tile_size(std::string art, std::size_t index, std::uint16_t width, std::uint16_t height) {
    const auto number = [&art](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(art[at + static_cast<std::size_t>(i)]);
        return value;
    };
    const std::size_t n = number(12) - number(8) + std::size_t{1};
    put_little_endian_16(art, 16 + 2 * index, width);
    put_little_endian_16(art, 16 + 2 * n + 2 * index, height);
    return art;
}

inline std::string cut_to(std::string art, std::size_t length) {
    art.resize(length);
    return art;
}

}  // namespace art_writer
