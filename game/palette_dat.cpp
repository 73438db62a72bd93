/*
 * Takes a PALETTE.DAT apart and puts one together: 768 bytes of palette, a two-byte shade count,
 * the shade tables, the translucency table, then any trailing bytes. Parsing copies the colours
 * but gives the tables as views into the input, which must outlive the layout. The views can be
 * passed to fullbright_colours, or to assemble_palette_dat with changed colours to rebuild the
 * file with the rest intact.
 */
#include "game/palette_dat.h"

#include <algorithm>
#include <cstring>

#include "common/byte_count.h"
#include "common/little_endian.h"

namespace game {

common::Result<PaletteDatLayout> parse_palette_dat(std::span<const std::uint8_t> file) {
    PaletteDatLayout layout;
    if (file.size() < palette_bytes) {
        return common::failed("has " + common::byte_count(file.size()) + ", fewer than the 768 bytes of a palette");
    }
    std::memcpy(layout.colours.bytes, file.data(), palette_bytes);
    // A bare palette is accepted, and returns before has_tables is set; callers must look at that
    // flag before using the tables.
    if (file.size() == palette_bytes) return layout;
    // With one byte after the palette, 769 in all, the count cannot be read, so this test has to
    // precede the read below.
    if (file.size() < palette_bytes + shade_count_bytes) {
        return common::failed("has " + common::byte_count(file.size()) + ": it ends inside the number of shades after the palette");
    }
    const int shades = common::little_endian_16(file.data() + palette_bytes);
    if (shades < 1 || shades > max_shade_count) {
        return common::failed("states " + std::to_string(shades) + " shades; a palette file has 1 to " +
                       std::to_string(max_shade_count));
    }
    // The count is already within its range, so the size worked out from it is bounded; once it
    // fits, the three subspans below stay inside the file.
    const std::size_t needed = palette_dat_size(shades);
    if (file.size() < needed) {
        return common::failed("states " + std::to_string(shades) + " shades, which with the translucency table need " +
                       common::byte_count(needed) + ", but it has " + common::byte_count(file.size()));
    }
    const std::size_t shade_start = palette_bytes + shade_count_bytes;
    const std::size_t shade_size = static_cast<std::size_t>(shades) * shade_table_bytes;
    layout.has_tables = true;
    layout.shades = shades;
    layout.shade_tables = file.subspan(shade_start, shade_size);
    layout.translucency = file.subspan(shade_start + shade_size, translucency_table_bytes);
    layout.trailing = file.subspan(needed);
    return layout;
}

std::bitset<palette_colours> fullbright_colours(std::span<const std::uint8_t> shade_tables, int shades) {
    std::bitset<palette_colours> fullbright;
    // Without this return a count of 0 would skip the loops and leave every colour marked as
    // fullbright.
    if (shades < 1 || shade_tables.size() < static_cast<std::size_t>(shades) * shade_table_bytes) return fullbright;
    // All colours start as fullbright and lose the mark at the first table that maps them
    // elsewhere. Colour 240 stays if each table gives 240 for it; colour 10 is dropped if a single
    // table gives 9.
    fullbright.set();
    for (int shade = 0; shade < shades; ++shade)
        for (int colour = 0; colour < palette_colours; ++colour)
            if (shade_tables[static_cast<std::size_t>(shade) * shade_table_bytes + colour] != colour)
                fullbright.reset(colour);
    return fullbright;
}

std::vector<std::uint8_t> assemble_palette_dat(const GamePalette& colours, std::span<const std::uint8_t> shade_tables,
                                               std::span<const std::uint8_t> translucency,
                                               std::span<const std::uint8_t> trailing) {
    // The count comes from the size, so the span must hold whole tables: the division drops a
    // remainder, yet all the bytes are written, and the translucency table would then be looked
    // for too early.
    const std::size_t shades = shade_tables.size() / shade_table_bytes;
    std::vector<std::uint8_t> file;
    file.reserve(palette_bytes + shade_count_bytes + shade_tables.size() + translucency.size() + trailing.size());
    file.insert(file.end(), colours.bytes, colours.bytes + palette_bytes);
    // Low byte first, as the parser reads it: 32 shades are written as 32, 0.
    file.push_back(static_cast<std::uint8_t>(shades & 0xff));
    file.push_back(static_cast<std::uint8_t>(shades >> 8));
    file.insert(file.end(), shade_tables.begin(), shade_tables.end());
    file.insert(file.end(), translucency.begin(), translucency.end());
    file.insert(file.end(), trailing.begin(), trailing.end());
    return file;
}

}  // namespace game
