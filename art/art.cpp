#include "art/art.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "os/file_position.h"
#include "common/byte_count.h"
#include "common/little_endian.h"

namespace art {

namespace {

using common::byte_count;
using common::little_endian_16;
using common::little_endian_32;

// "1 tile", "256 tiles".
std::string tiles_text(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " tile" : " tiles"); }

// What the header says, once it has been checked against the file's size.
struct Header {
    std::uint32_t stated_count;
    std::uint32_t first_tile;
    std::uint32_t last_tile;
    std::uint64_t tiles;        // last - first + 1, which may be 2^32
    std::uint64_t tables_end;   // where the tables end and the first tile's pixels start
};

// Checks the header (the file's first bytes, at least 16 unless the file is shorter) against the
// file's size. Gives the reason the file is refused, or an empty string.
std::string check_header(std::span<const std::uint8_t> bytes, std::uint64_t file_size, Header& header) {
    // The caller may hold fewer bytes than the file's size says, so both are tested before the
    // numbers at 0, 4, 8 and 12 are read.
    if (bytes.size() < header_bytes || file_size < header_bytes)
        return "is not a whole tile file: it ends inside its 16-byte header (it has " + byte_count(file_size) + ")";
    const std::uint32_t version = little_endian_32(bytes.data());
    if (version != known_version)
        return "is not a Build tile file: its version is " + std::to_string(version) + ", not 1";
    header.stated_count = little_endian_32(bytes.data() + 4);
    header.first_tile = little_endian_32(bytes.data() + 8);
    header.last_tile = little_endian_32(bytes.data() + 12);
    // Equal numbers pass and mean one tile, so a checked header has at least one. The subtraction
    // below relies on this test, as it would wrap round if the first were greater.
    if (header.first_tile > header.last_tile)
        return "is not a valid tile file: its first tile, " + std::to_string(header.first_tile) +
               ", comes after its last, " + std::to_string(header.last_tile);
    // Widened before the arithmetic: tiles 0 to 4294967295 give 4294967296, which 32 bits would
    // turn into 0.
    header.tiles = std::uint64_t{header.last_tile} - header.first_tile + 1;
    // Tiles 0 to 255 give 16 + 8 x 256 = 2064.
    header.tables_end = header_bytes + table_bytes_per_tile * header.tiles;
    // Checked before anything is read or allocated for the tables.
    if (header.tables_end > file_size)
        return "is not a whole tile file: the tables of its " + tiles_text(header.tiles) + " (" +
               std::to_string(header.first_tile) + " to " + std::to_string(header.last_tile) +
               ") run past the end of the file (they need " + byte_count(header.tables_end) + ", the file has " +
               byte_count(file_size) + ")";
    return {};
}

// The file from its checked header and its tables (the widths, the heights, the animation words),
// or why its tiles' pixels do not fit the file.
common::Result<ArtFile> make_file(const Header& header, std::span<const std::uint8_t> tables, std::uint64_t file_size) {
    const auto count = static_cast<std::size_t>(header.tiles);
    const std::uint8_t* widths = tables.data();
    const std::uint8_t* heights = widths + 2 * count;
    const std::uint8_t* animations = heights + 2 * count;

    // One pass makes the entries and adds up where their pixels end. Each tile is below 2^32
    // bytes and there are at most 2^32 tiles: the sum cannot overflow.
    ArtFile file{header.first_tile, header.last_tile, header.stated_count, {}, file_size};
    file.tiles.resize(count);
    std::uint64_t end = header.tables_end;
    for (std::size_t i = 0; i < count; ++i) {
        TileEntry& entry = file.tiles[i];
        entry.width = little_endian_16(widths + 2 * i);
        entry.height = little_endian_16(heights + 2 * i);
        entry.animation = little_endian_32(animations + 4 * i);
        entry.offset = end;
        end += entry.pixel_bytes();
    }
    if (end <= file_size) return file;

    std::size_t first_past_end = 0;
    while (file.tiles[first_past_end].offset + file.tiles[first_past_end].pixel_bytes() <= file_size) ++first_past_end;
    const TileEntry& past = file.tiles[first_past_end];
    return common::failed("is not a whole tile file: its tiles need " + byte_count(end) + ", the file has " +
                          byte_count(file_size) + " (tile " + std::to_string(header.first_tile + first_past_end) + ", " +
                          std::to_string(past.width) + " x " + std::to_string(past.height) + " pixels at " +
                          std::to_string(past.offset) + ", is the first to run past the end)");
}

// An empty Status means success; callers return the failure when it tests true. This has to come
// before ArtFile::entry, which subtracts first_tile and indexes without a check.
common::Status check_held(const ArtFile& art, std::uint32_t tile) {
    if (art.holds(tile)) return {};
    return common::failed("holds no tile " + std::to_string(tile) + " (it holds tiles " +
                          std::to_string(art.first_tile) + " to " + std::to_string(art.last_tile) + ")");
}

// Reads exactly `bytes.size()` bytes; the reason in plain words, naming `what`, when it cannot.
common::Status read_exactly(std::FILE* file, std::span<std::uint8_t> bytes, const std::string& what) {
    // A short read at the end of the file need not set errno, so an old value is cleared lest it
    // be reported as the reason.
    errno = 0;
    if (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) return {};
    if (std::ferror(file) && errno != 0) return common::failed(common::system_reason(errno));
    return common::failed("ended while " + what + " was read");
}

}  // namespace

TileRange tile_range(const ArtFile& file) {
    TileRange range{file.first_tile, file.last_tile, 0};
    for (const TileEntry& entry : file.tiles)
        if (!entry.empty()) ++range.not_empty;
    return range;
}

common::Result<ArtFile> parse_art_tables(std::span<const std::uint8_t> bytes, std::uint64_t file_size) {
    Header header{};
    if (std::string error = check_header(bytes, file_size, header); !error.empty())
        return common::failed(std::move(error));
    // The header was checked against the stated file size, not against the bytes at hand, which
    // may stop sooner.
    if (bytes.size() < header.tables_end) return common::failed("ended while its tables were read");
    return make_file(header, bytes.subspan(header_bytes, static_cast<std::size_t>(header.tables_end - header_bytes)),
                     file_size);
}

common::Result<ArtFile> read_art_tables(std::FILE* file, std::uint64_t base, std::uint64_t size) {
    std::uint64_t whole = 0;
    if (!os::file_size(file, whole)) return common::failed(common::last_system_reason());
    if (base > whole || size > whole - base)
        return common::failed("is not a whole tile file: it should be " + byte_count(size) + " from " +
                              std::to_string(base) + ", but the file ends at " + std::to_string(whole));
    if (!os::seek_to(file, base)) return common::failed(common::last_system_reason());

    std::uint8_t start[header_bytes];
    const auto header_read = static_cast<std::size_t>(std::min<std::uint64_t>(size, header_bytes));
    if (common::Status error = read_exactly(file, std::span(start, header_read), "its header")) return *error;
    Header header{};
    if (std::string error = check_header(std::span<const std::uint8_t>(start, header_read), size, header);
        !error.empty())
        return common::failed(std::move(error));

    // The tables were found to end inside the tile file, so the file holds what is allocated here.
    std::vector<std::uint8_t> tables(static_cast<std::size_t>(header.tables_end - header_bytes));
    if (common::Status error = read_exactly(file, tables, "its tables")) return *error;
    return make_file(header, tables, size);
}

Tile tile_from_columns(std::uint16_t width, std::uint16_t height, std::span<const std::uint8_t> columns) {
    Tile tile{width, height, {}};
    if (columns.size() < std::size_t{width} * height || width == 0 || height == 0) return tile;
    tile.pixels.resize(std::size_t{width} * height);
    const std::uint8_t* from = columns.data();
    std::uint8_t* to = tile.pixels.data();
    const std::size_t w = width, h = height;
    std::size_t whole_width = 0, whole_height = 0;  // what the squares of 8 x 8 pixels cover
#if defined(__SSE2__)
    // Squares of 8 x 8 pixels turned in registers: eight columns of eight bytes interleaved into
    // eight rows, a twentieth of the work of moving the pixels one by one.
    whole_width = w / 8 * 8;
    whole_height = h / 8 * 8;
    for (std::size_t x = 0; x < whole_width; x += 8) {
        for (std::size_t y = 0; y < whole_height; y += 8) {
            const std::uint8_t* column = from + x * h + y;
            __m128i c[8];
            for (std::size_t i = 0; i < 8; ++i) c[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + i * h));
            const __m128i t0 = _mm_unpacklo_epi8(c[0], c[1]), t1 = _mm_unpacklo_epi8(c[2], c[3]);
            const __m128i t2 = _mm_unpacklo_epi8(c[4], c[5]), t3 = _mm_unpacklo_epi8(c[6], c[7]);
            const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
            const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
            const __m128i rows[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2), _mm_unpacklo_epi32(u1, u3),
                                     _mm_unpackhi_epi32(u1, u3)};
            std::uint8_t* row = to + y * w + x;
            for (std::size_t i = 0; i < 4; ++i) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(row + 2 * i * w), rows[i]);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(row + (2 * i + 1) * w), _mm_srli_si128(rows[i], 8));
            }
        }
    }
#endif
    // What the squares leave: the columns past the last whole square, then the rows below it.
    for (std::size_t x = whole_width; x < w; ++x)
        for (std::size_t y = 0; y < h; ++y) to[y * w + x] = from[x * h + y];
    for (std::size_t x = 0; x < whole_width; ++x)
        for (std::size_t y = whole_height; y < h; ++y) to[y * w + x] = from[x * h + y];
    return tile;
}

common::Result<TileColumns> parse_tile_columns(std::span<const std::uint8_t> bytes, const ArtFile& art, std::uint32_t tile) {
    if (common::Status error = check_held(art, tile)) return *error;
    const TileEntry& entry = art.entry(tile);
    if (entry.offset > bytes.size() || entry.pixel_bytes() > bytes.size() - entry.offset)
        return common::failed("ended while tile " + std::to_string(tile) + " was read");
    TileColumns columns{entry.width, entry.height, {}};
    if (entry.empty()) return columns;
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset);
    columns.columns.assign(from, from + static_cast<std::ptrdiff_t>(entry.pixel_bytes()));
    return columns;
}

common::Result<Tile> parse_tile(std::span<const std::uint8_t> bytes, const ArtFile& art, std::uint32_t tile) {
    const common::Result<TileColumns> columns = parse_tile_columns(bytes, art, tile);
    if (!columns) return columns.failure();
    if (columns->empty()) return Tile{columns->width, columns->height, {}};
    return tile_from_columns(columns->width, columns->height, columns->columns);
}

common::Result<Tile> read_tile(std::FILE* file, std::uint64_t base, const ArtFile& art, std::uint32_t tile) {
    if (common::Status error = check_held(art, tile)) return *error;
    const TileEntry& entry = art.entry(tile);
    if (entry.empty()) return Tile{entry.width, entry.height, {}};
    if (!os::seek_to(file, base + entry.offset)) return common::failed(common::last_system_reason());
    // The tables were checked against the file's size, so these bytes are in the file.
    std::vector<std::uint8_t> columns(static_cast<std::size_t>(entry.pixel_bytes()));
    if (common::Status error = read_exactly(file, columns, "tile " + std::to_string(tile))) return *error;
    return tile_from_columns(entry.width, entry.height, columns);
}

common::Result<ArtFile> read_art_tables_at(std::FILE* file, std::uint64_t base, std::uint64_t size, std::uint64_t whole,
                                           std::uint64_t likely_tiles) {
    if (base > whole || size > whole - base)
        return common::failed("is not a whole tile file: it should be " + byte_count(size) + " from " +
                              std::to_string(base) + ", but the file ends at " + std::to_string(whole));
    // The header and the tables of as many tiles as the file before held, at most the file and
    // never more than a file of 2^16 tiles' tables for a guess.
    const std::uint64_t guess = header_bytes + table_bytes_per_tile * std::min<std::uint64_t>(likely_tiles, 65536);
    // Room that the reading fills: nothing is cleared first.
    std::size_t length = static_cast<std::size_t>(std::min(size, std::max<std::uint64_t>(guess, header_bytes)));
    std::unique_ptr<std::uint8_t[]> room = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    std::span<std::uint8_t> bytes(room.get(), length);
    const std::optional<std::size_t> got = os::read_at(file, base, bytes);
    if (!got) return common::failed(common::system_reason(errno));
    if (*got < bytes.size()) {
        if (*got < std::min<std::uint64_t>(size, header_bytes)) return common::failed("ended while its header was read");
        return common::failed("ended while its tables were read");
    }
    Header header{};
    if (std::string error = check_header(bytes, size, header); !error.empty()) return common::failed(std::move(error));
    if (header.tables_end > bytes.size()) {
        // More tiles than guessed: the rest of the tables, which were found to end inside the file.
        const std::size_t had = bytes.size();
        length = static_cast<std::size_t>(header.tables_end);
        std::unique_ptr<std::uint8_t[]> more = std::make_unique_for_overwrite<std::uint8_t[]>(length);
        std::memcpy(more.get(), room.get(), had);
        room = std::move(more);
        bytes = std::span<std::uint8_t>(room.get(), length);
        const std::optional<std::size_t> rest = os::read_at(file, base + had, bytes.subspan(had));
        if (!rest) return common::failed(common::system_reason(errno));
        if (*rest < bytes.size() - had) return common::failed("ended while its tables were read");
    }
    return make_file(header,
                     std::span<const std::uint8_t>(bytes).subspan(header_bytes, static_cast<std::size_t>(header.tables_end - header_bytes)),
                     size);
}

common::Result<TileColumns> read_tile_columns(std::FILE* file, std::uint64_t base, const ArtFile& art, std::uint32_t tile) {
    if (common::Status error = check_held(art, tile)) return *error;
    const TileEntry& entry = art.entry(tile);
    TileColumns columns{entry.width, entry.height, {}};
    if (entry.empty()) return columns;
    // The tables were checked against the file's size, so these bytes are in the file.
    columns.columns.resize(static_cast<std::size_t>(entry.pixel_bytes()));
    const std::optional<std::size_t> got = os::read_at(file, base + entry.offset, columns.columns);
    if (!got) return common::failed(common::system_reason(errno));
    if (*got < columns.columns.size()) return common::failed("ended while tile " + std::to_string(tile) + " was read");
    return columns;
}

// The index is padded to at least three digits: 7 gives TILES007.ART and 1000 gives TILES1000.ART.
// With ten digits the name takes 20 bytes with its ending zero, which fits.
std::string tile_file_name(unsigned index) {
    char name[24];
    std::snprintf(name, sizeof name, "TILES%03u.ART", index);
    return name;
}

// Goes from the last file to the first, so the first match is the later file. The index is tested
// before it is lowered, which makes an empty list end at once with nothing.
std::optional<std::size_t> file_holding(std::span<const ArtFile> files, std::uint32_t tile) {
    for (std::size_t i = files.size(); i-- > 0;)
        if (files[i].holds(tile)) return i;
    return std::nullopt;
}

}  // namespace art
