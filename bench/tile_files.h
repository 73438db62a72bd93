// The tile files inside the benchmark's 40 MB GRP: TILES000.ART to TILES019.ART as Duke Nukem 3D
// has them, 256 tiles each, and among them tile 1405, 320 x 200 pixels, that `tile show` and
// `tile extract` draw. Made a file at a time as the archive is written, so the benchmark never
// holds them all.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int bench_tile_files = 20;
inline constexpr int bench_tiles_per_file = 256;
inline constexpr std::uint32_t bench_tile = 1405;
inline constexpr int bench_tile_width = 320;
inline constexpr int bench_tile_height = 200;

// The bytes of TILES0nn.ART, `index` from 0 to bench_tile_files - 1, and how many they are.
std::string bench_tile_file(int index);
long long bench_tile_file_size(int index);

// Where tile bench_tile's pixels start in its file, and which file that is.
long long bench_tile_offset_in_file();
inline constexpr int bench_tile_file_index = static_cast<int>(bench_tile) / bench_tiles_per_file;

// What `tile show` cannot do without reading from each tile file: its header and tables.
inline constexpr long long bench_tile_tables_bytes = 16 + 8LL * bench_tiles_per_file;
