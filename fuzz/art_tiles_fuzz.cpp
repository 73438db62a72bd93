// The tile file reader on any file, both from bytes in memory and through a FILE as the program
// opens a tile file; both agree. Tables it accepts describe tiles that lie one after another
// from the end of the tables and inside the file, and a tile read back holds the file's columns
// as rows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "art/art.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const common::Result<art::ArtFile> read = art::parse_art_tables(file, size);

    std::FILE* stream = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : nullptr;
    FUZZ_CHECK(size == 0 || stream != nullptr);
    if (stream != nullptr) {
        const common::Result<art::ArtFile> from_file = art::read_art_tables(stream, 0, size);
        FUZZ_CHECK(from_file.ok() == read.ok());
        if (read.ok())
            FUZZ_CHECK(from_file->tiles.size() == read->tiles.size());
        else
            FUZZ_CHECK(from_file.failure().reason == read.failure().reason);
    }
    if (!read.ok()) {
        if (stream != nullptr) std::fclose(stream);
        return 0;
    }

    const art::ArtFile& tables = *read;
    FUZZ_CHECK(tables.first_tile <= tables.last_tile);
    FUZZ_CHECK(tables.tiles.size() == std::uint64_t{tables.last_tile} - tables.first_tile + 1);
    std::uint64_t next = art::header_bytes + art::table_bytes_per_tile * tables.tiles.size();
    std::uint64_t not_empty = 0;
    for (const art::TileEntry& entry : tables.tiles) {
        FUZZ_CHECK(entry.offset == next);
        next += entry.pixel_bytes();
        if (!entry.empty()) ++not_empty;
    }
    FUZZ_CHECK(next <= size);
    const art::TileRange range = art::tile_range(tables);
    FUZZ_CHECK(range.first == tables.first_tile && range.last == tables.last_tile && range.not_empty == not_empty);
    if (tables.last_tile < UINT32_MAX) FUZZ_CHECK(!art::parse_tile(file, tables, tables.last_tile + 1).ok());

    // Tiles read back, while the pixels stay few.
    std::uint64_t pixels = 0;
    for (std::uint32_t number = tables.first_tile; pixels < 1 << 18; ++number) {
        const art::TileEntry& entry = tables.entry(number);
        pixels += entry.pixel_bytes();
        const common::Result<art::Tile> tile = art::parse_tile(file, tables, number);
        FUZZ_CHECK(tile.ok());
        FUZZ_CHECK(tile->width == entry.width && tile->height == entry.height);
        FUZZ_CHECK(tile->pixels.size() == entry.pixel_bytes());
        for (unsigned x = 0; x < tile->width && !tile->empty(); ++x)
            for (unsigned y = 0; y < tile->height; ++y)
                FUZZ_CHECK(tile->at(x, y) == data[entry.offset + std::uint64_t{x} * entry.height + y]);
        const common::Result<art::Tile> from_file = art::read_tile(stream, 0, tables, number);
        FUZZ_CHECK(from_file.ok() && from_file->pixels == tile->pixels);
        if (number == tables.last_tile) break;
    }
    std::fclose(stream);
    return 0;
}
