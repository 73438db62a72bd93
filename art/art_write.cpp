/*
 * Builds the bytes of tile files in memory and decides which file a tile number goes into.
 * Rewriting a file and making a new one take the same path: the tiles' sizes are settled first,
 * header_and_tables lays out the header and tables, and the pixels are then appended in tile
 * order. That order matters because the format stores no offsets, so a tile's place follows from
 * the sizes before it. Remapping changes no size and works in place on the pixel bytes. Placement
 * looks only at names and tile ranges.
 */
#include "art/art_write.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/little_endian.h"

namespace art {

namespace {

// Low byte first, whatever the machine's own order: 320 (0x0140) is stored as 40 01.
void put_16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xff);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put_32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i) & 0xff);
}

// A tile's rows as the file stores them: column by column, each top to bottom.
void append_columns(std::vector<std::uint8_t>& out, const Tile& tile) {
    // Adds nothing for a tile without pixels, in step with the 0 x 0 that stored_width and
    // stored_height put in its table entry.
    if (tile.empty()) return;
    const std::size_t start = out.size();
    out.resize(start + std::size_t{tile.width} * tile.height);
    // Taken only after the resize, which may move the buffer. For a 2 x 3 tile with rows ab, cd,
    // ef, column 0 reads pixels 0, 2, 4 and column 1 reads 1, 3, 5, giving acebdf.
    std::uint8_t* column = out.data() + start;
    for (std::size_t x = 0; x < tile.width; ++x, column += tile.height) {
        const std::uint8_t* from = tile.pixels.data() + x;
        for (std::size_t y = 0; y < tile.height; ++y, from += tile.width) column[y] = *from;
    }
}

// The size a tile's table entry gives it: that of its pixels, or 0 x 0 for a tile without.
std::uint16_t stored_width(const Tile& tile) { return tile.empty() ? 0 : tile.width; }
// Both sizes go by the pixels, not the sides: a 64 x 0 tile is stored as 0 x 0, and a tile whose
// pixels are missing claims no bytes that would shift the tiles after it.
std::uint16_t stored_height(const Tile& tile) { return tile.empty() ? 0 : tile.height; }

// The header and the tables: sizes and animation words of `count` tiles from `first`.
std::vector<std::uint8_t> header_and_tables(std::uint32_t version, std::uint32_t stated_count, std::uint32_t first,
                                            std::uint32_t count, const std::vector<std::uint16_t>& widths,
                                            const std::vector<std::uint16_t>& heights,
                                            std::span<const std::uint8_t> animations) {
    // Starts out all zero, which is what leaves every animation word 0 when `animations` is empty.
    std::vector<std::uint8_t> out(header_bytes + table_bytes_per_tile * std::size_t{count});
    put_32(out.data(), version);
    put_32(out.data() + 4, stated_count);
    put_32(out.data() + 8, first);
    // Needs a count of at least 1: 256 tiles from 256 end at 511, but 0 tiles from 0 would wrap
    // round.
    put_32(out.data() + 12, first + count - 1);
    std::uint8_t* at = out.data() + header_bytes;
    for (std::uint32_t i = 0; i < count; ++i) put_16(at + 2 * std::size_t{i}, widths[i]);
    at += 2 * std::size_t{count};
    for (std::uint32_t i = 0; i < count; ++i) put_16(at + 2 * std::size_t{i}, heights[i]);
    at += 2 * std::size_t{count};
    // `animations` is either empty or exactly 4 bytes for each tile; more would run past the end
    // of `out`.
    if (!animations.empty()) std::memcpy(at, animations.data(), animations.size());
    return out;
}

std::string tiles_text(std::uint32_t first, std::uint32_t last) {
    return first == last ? "tile " + std::to_string(first)
                         : "tiles " + std::to_string(first) + " to " + std::to_string(last);
}

// Whether `text` starts with `start`, letters of either case alike: a loose file's name is
// found in any case.
bool starts_ignoring_case(const std::string& text, const std::string& start) {
    // Keeps the loop below from reading past the end of a shorter `text`.
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(start[i])))
            return false;
    return true;
}

}  // namespace

std::vector<std::uint8_t> rewrite_art_file(std::span<const std::uint8_t> file, const ArtFile& tables,
                                           std::span<const NewTile> replaced) {
    const auto count = static_cast<std::uint32_t>(tables.tiles.size());
    // The new tile of each number, or null to keep the old.
    std::vector<const Tile*> replacement(count, nullptr);
    // The number is not checked here: one outside the file's range would index outside the vector.
    // The pointers lead into `replaced`, which must outlive the call's work.
    for (const NewTile& tile : replaced) replacement[tile.number - tables.first_tile] = &tile.pixels;

    std::vector<std::uint16_t> widths(count);
    std::vector<std::uint16_t> heights(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        widths[i] = replacement[i] ? stored_width(*replacement[i]) : tables.tiles[i].width;
        heights[i] = replacement[i] ? stored_height(*replacement[i]) : tables.tiles[i].height;
    }
    // The animation words follow the widths and heights, 2 bytes a tile each: with 256 tiles they
    // start at 16 + 1024 = 1040.
    const std::size_t animations_at = header_bytes + 4 * std::size_t{count};
    // The version is copied from the old file's first four bytes, as ArtFile does not keep it.
    std::vector<std::uint8_t> out =
        header_and_tables(common::little_endian_32(file.data()), tables.stated_count, tables.first_tile, count, widths,
                          heights, file.subspan(animations_at, 4 * std::size_t{count}));
    std::uint64_t old_end = header_bytes + table_bytes_per_tile * std::uint64_t{count};
    // The new file's size, so that its bytes are put in place without a move.
    std::uint64_t new_size = out.size();
    for (std::uint32_t i = 0; i < count; ++i) new_size += std::uint64_t{widths[i]} * heights[i];
    // Used only to size the reservation; the copying below finds the same end for itself in
    // old_end.
    const std::uint64_t tiles_end = count > 0 ? tables.tiles.back().offset + tables.tiles.back().pixel_bytes() : old_end;
    out.reserve(static_cast<std::size_t>(new_size + (file.size() > tiles_end ? file.size() - tiles_end : 0)));
    for (std::uint32_t i = 0; i < count; ++i) {
        const TileEntry& entry = tables.tiles[i];
        // Moved on for replaced tiles too, so that after the loop it is the end of the last tile
        // in the old file, where the trailing bytes begin.
        old_end = entry.offset + entry.pixel_bytes();
        if (replacement[i]) {
            append_columns(out, *replacement[i]);
        } else {
            // Offsets are those of the old file, so they hold however much the replaced tiles
            // before this one grew or shrank in `out`.
            const auto at = file.begin() + static_cast<std::ptrdiff_t>(entry.offset);
            out.insert(out.end(), at, at + static_cast<std::ptrdiff_t>(entry.pixel_bytes()));
        }
    }
    // Whatever follows the last tile is no tile's, and stays.
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(old_end, file.size())),
               file.end());
    return out;
}

std::vector<std::uint8_t> new_art_file(std::uint32_t first, std::uint32_t count, std::span<const NewTile> tiles) {
    // Sorting the tiles into slots by number lets `tiles` come in any order while the pixels still
    // go out in tile order. Numbers below `first` or past the range are not caught.
    std::vector<const Tile*> held(count, nullptr);
    for (const NewTile& tile : tiles) held[tile.number - first] = &tile.pixels;
    std::vector<std::uint16_t> widths(count, 0);
    std::vector<std::uint16_t> heights(count, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!held[i]) continue;
        widths[i] = stored_width(*held[i]);
        heights[i] = stored_height(*held[i]);
    }
    std::vector<std::uint8_t> out = header_and_tables(known_version, count, first, count, widths, heights, {});
    for (std::uint32_t i = 0; i < count; ++i)
        if (held[i]) append_columns(out, *held[i]);
    return out;
}

RemappedFile remap_art_file(std::vector<std::uint8_t> file, const ArtFile& tables,
                            const std::array<std::uint8_t, 256>& map, std::uint32_t first_tile,
                            std::uint32_t last_tile) {
    RemappedFile result;
    result.bytes = std::move(file);
    std::array<std::uint8_t, 256> kept = map;
    // Done on a copy of the map, so that the pixel loops need no test for the transparent colour.
    kept[transparent_index] = transparent_index;
    // The range asked for is cut to what the file holds: tiles 100 to 300 of a file holding 256 to
    // 511 become 256 to 300.
    const std::uint32_t first = std::max(first_tile, tables.first_tile);
    const std::uint32_t last = std::min(last_tile, tables.last_tile);
    // No tile in common: the bytes go back as they came, with `changed` and all counts 0.
    if (first > last) return result;
    // The tiles of a range lie one after another: their pixels are one run of bytes. The values
    // are counted in four tallies taken in turn, so that a run of one value does not make each
    // count wait for the one before.
    const std::uint64_t begin = tables.entry(first).offset;
    const std::uint64_t end = tables.entry(last).offset + tables.entry(last).pixel_bytes();
    std::uint8_t* at = result.bytes.data() + begin;
    std::uint8_t* const stop = result.bytes.data() + end;
    std::array<std::array<std::uint32_t, 256>, 4> tallies{};
    std::uint64_t counted = 0;
    const auto fold = [&] {
        for (std::size_t value = 0; value < 256; ++value) {
            // Widened to 64 bits before adding, as four 32-bit tallies together can pass 2^32.
            result.counts[value] += std::uint64_t{tallies[0][value]} + tallies[1][value] + tallies[2][value] + tallies[3][value];
            for (auto& tally : tallies) tally[value] = 0;
        }
    };
    // Each byte is counted before it is overwritten, so the counts are of the old values.
    for (; stop - at >= 4; at += 4) {
        ++tallies[0][at[0]];
        ++tallies[1][at[1]];
        ++tallies[2][at[2]];
        ++tallies[3][at[3]];
        at[0] = kept[at[0]];
        at[1] = kept[at[1]];
        at[2] = kept[at[2]];
        at[3] = kept[at[3]];
        // A tally holds 2^32 - 1 at most: folded in well before.
        if (++counted == 0x40000000u) {
            fold();
            counted = 0;
        }
    }
    // The up to three bytes left over when the run is no multiple of four.
    for (; at != stop; ++at) {
        ++tallies[0][*at];
        *at = kept[*at];
    }
    fold();
    // Worked out from the counts instead of pixel by pixel: with 40 pixels of value 5 and map[5] =
    // 9, all 40 count as changed. Value 255 never does, being kept as it is.
    for (std::size_t value = 0; value < 256; ++value)
        if (kept[value] != value) result.changed += result.counts[value];
    return result;
}

common::Result<Placement> place_tile(std::span<const PlacedFile> files, std::uint32_t tile) {
    const std::string what = "tile " + std::to_string(tile);
    if (tile >= port_tile_limit)
        return common::failed(what, "is beyond the games' tile files, which hold tiles 0 to " +
                                        std::to_string(port_tile_limit - 1) + " (the ports' limit of " +
                                        std::to_string(port_tile_limit) + " tiles; the original games hold fewer)");
    // Goes from the last file to the first, so that of two files holding the tile the later is
    // found. The decrement inside the test lets the unsigned index stop at 0 without wrapping.
    for (std::size_t i = files.size(); i-- > 0;)
        if (tile >= files[i].first_tile && tile <= files[i].last_tile) return Placement{false, i, 0, 0, 0};

    std::uint32_t per_file = default_tiles_per_file;
    // The first file sets the size that every other must match; a single file is its own model, so
    // one of tiles 0 to 99 gives new files of 100.
    if (!files.empty()) {
        const PlacedFile& model = files.front();
        per_file = model.last_tile - model.first_tile + 1;
        for (const PlacedFile& file : files.subspan(1))
            if (file.last_tile - file.first_tile + 1 != per_file)
                return common::failed(what, "is in no tile file, and the files hold different numbers of tiles (" +
                                                model.name + ": " + tiles_text(model.first_tile, model.last_tile) +
                                                "; " + file.name + ": " + tiles_text(file.first_tile, file.last_tile) +
                                                "), so there is no telling which new file it goes into");
    }
    // With 256 tiles a file, tile 1000 gives number 3: TILES003.ART, holding tiles 768 to 1023.
    const std::uint32_t number = tile / per_file;
    const std::string name = tile_file_name(number);
    // Only the start is compared, because a name may go on after the file's own, as in
    // "TILES001.ART in DUKE3D.GRP". A file found here does not hold the tile, or the search above
    // would have returned it.
    for (const PlacedFile& file : files)
        if (starts_ignoring_case(file.name, name))
            return common::failed(file.name, "holds " + tiles_text(file.first_tile, file.last_tile) + ", not " + what +
                                                 ", which would go into a file of that name");
    return Placement{true, 0, number, number * per_file, per_file};
}

}  // namespace art
