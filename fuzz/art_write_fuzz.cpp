// The tile file writer's round trip on any file the reader accepts: rewritten with nothing
// replaced it is the same bytes; with a tile replaced by its own pixels, the same bytes again;
// with a tile replaced by other pixels, a file the reader accepts whose tiles read back as
// written, every other tile's bytes and every animation word as they were.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "art/art_write.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const common::Result<art::ArtFile> read = art::parse_art_tables(file, size);
    if (!read.ok()) return 0;
    const art::ArtFile& tables = *read;
    // Files whose pixels would take long to copy teach nothing more.
    if (tables.tiles.size() > 4096) return 0;

    const std::vector<std::uint8_t> same = art::rewrite_art_file(file, tables, {});
    FUZZ_CHECK(same.size() == size && std::equal(same.begin(), same.end(), data));

    // The tile to replace: the first not empty, or else the first.
    std::uint32_t number = tables.first_tile;
    for (std::size_t i = 0; i < tables.tiles.size(); ++i)
        if (!tables.tiles[i].empty()) {
            number = tables.first_tile + static_cast<std::uint32_t>(i);
            break;
        }
    const common::Result<art::Tile> old_tile = art::parse_tile(file, tables, number);
    FUZZ_CHECK(old_tile.ok());
    if (!old_tile->empty()) {
        const std::vector<art::NewTile> itself = {{number, *old_tile}};
        FUZZ_CHECK(art::rewrite_art_file(file, tables, itself) == same);
    }

    // Other pixels: a tile of a size taken from the data, its pixels from the data too.
    const std::uint16_t width = static_cast<std::uint16_t>(1 + (size > 0 ? data[size - 1] % 37 : 0));
    const std::uint16_t height = static_cast<std::uint16_t>(1 + (size > 1 ? data[size - 2] % 23 : 0));
    art::Tile other{width, height, std::vector<std::uint8_t>(std::size_t{width} * height)};
    for (std::size_t i = 0; i < other.pixels.size(); ++i) other.pixels[i] = data[i % size];
    const std::vector<art::NewTile> replaced = {{number, other}};
    const std::vector<std::uint8_t> rewritten = art::rewrite_art_file(file, tables, replaced);
    const common::Result<art::ArtFile> again = art::parse_art_tables(rewritten, rewritten.size());
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->first_tile == tables.first_tile && again->last_tile == tables.last_tile &&
               again->stated_count == tables.stated_count);
    const common::Result<art::Tile> back = art::parse_tile(rewritten, *again, number);
    FUZZ_CHECK(back.ok() && back->width == width && back->height == height && back->pixels == other.pixels);
    for (std::size_t i = 0; i < tables.tiles.size(); ++i) {
        const art::TileEntry& before = tables.tiles[i];
        const art::TileEntry& after = again->tiles[i];
        FUZZ_CHECK(before.animation == after.animation);
        if (tables.first_tile + i == number) continue;
        FUZZ_CHECK(before.width == after.width && before.height == after.height);
        FUZZ_CHECK(std::equal(data + before.offset, data + before.offset + before.pixel_bytes(),
                              rewritten.begin() + static_cast<std::ptrdiff_t>(after.offset)));
    }
    return 0;
}
