/*
 * Builds tile files in memory for a benchmark, one per index, and works out a file's size and one
 * tile's offset without building it. A file is a header, its tables and then the pixels in tile
 * order. The size and offset functions repeat the layout that bench_tile_file writes, so all three
 * must change together.
 */
#include "tile_files.h"

namespace {

// Every tile but the one drawn is 12 x 12: small, as most of a game's tiles are.
constexpr int small_side = 12;

void put_16(std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

void put_32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

bool is_drawn(std::uint32_t number) { return number == bench_tile; }

}  // namespace

std::string bench_tile_file(int index) {
    const std::uint32_t first = static_cast<std::uint32_t>(index) * bench_tiles_per_file;
    // The tables fill only the first 16 + 4 * 256 = 1040 of these 2064 bytes; the other 1024 stay
    // zero.
    std::string bytes(static_cast<std::size_t>(bench_tile_tables_bytes), '\0');
    put_32(bytes, 0, 1);
    put_32(bytes, 4, bench_tiles_per_file);
    put_32(bytes, 8, first);
    put_32(bytes, 12, first + bench_tiles_per_file - 1);
    for (int i = 0; i < bench_tiles_per_file; ++i) {
        const bool drawn = is_drawn(first + static_cast<std::uint32_t>(i));
        put_16(bytes, 16 + 2 * static_cast<std::size_t>(i), drawn ? bench_tile_width : small_side);
        put_16(bytes, 16 + 2 * bench_tiles_per_file + 2 * static_cast<std::size_t>(i),
               drawn ? bench_tile_height : small_side);
    }
    for (int i = 0; i < bench_tiles_per_file; ++i) {
        const std::uint32_t number = first + static_cast<std::uint32_t>(i);
        const int width = is_drawn(number) ? bench_tile_width : small_side;
        const int height = is_drawn(number) ? bench_tile_height : small_side;
        // Column by column; a disc of colours on a transparent (255) ground.
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                // Doubled distances from the centre keep the test in whole numbers; the disc's
                // diameter is the tile's height.
                const int dx = 2 * x - width, dy = 2 * y - height;
                const bool inside = dx * dx + dy * dy < height * height;
                // The remainder by 255 gives 0 to 254, so no pixel of the disc can take the
                // transparent 255.
                bytes += static_cast<char>(inside ? (x / 4 + y / 4 * 16 + static_cast<int>(number)) % 255 : 255);
            }
    }
    return bytes;
}

long long bench_tile_file_size(int index) {
    long long size = bench_tile_tables_bytes + static_cast<long long>(bench_tiles_per_file) * small_side * small_side;
    // File 5 has one tile of 64000 bytes in place of one of 144: 38928 + 63856 = 102784.
    if (index == bench_tile_file_index)
        size += static_cast<long long>(bench_tile_width) * bench_tile_height - small_side * small_side;
    return size;
}

long long bench_tile_offset_in_file() {
    // 1405 % 256 = 125 small tiles come first, so the offset is 2064 + 125 * 144 = 20064.
    const int before = static_cast<int>(bench_tile) % bench_tiles_per_file;
    return bench_tile_tables_bytes + static_cast<long long>(before) * small_side * small_side;
}
