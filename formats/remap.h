// The remap file: a swap table's 256 bytes themselves, entry i the colour index that colour i
// becomes. It is the raw form that the ports' definition files load as a palette swap
// (`palookup P { raw { file "F" noshades } }`), so a table written as one is directly usable by a
// mod. It carries colour indexes, not colours, so it is no row of the palette formats' table
// (every one of which carries 256 colours): the swap commands take it beside those, as -f remap.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/failure.h"
#include "game/swap_table.h"

namespace formats {

inline constexpr char remap_name[] = "remap";        // as -f takes it
inline constexpr char remap_extension[] = ".rmp";    // of a file written without a name of its own
inline constexpr char remap_description[] = "the swap table's own 256 bytes (.rmp), as a port loads a remap";
inline constexpr std::size_t remap_bytes = game::palette_colours;

// Whether -f's value names the remap, ignoring case.
bool is_remap_name(std::string_view name);

// Whether a file name ends in .rmp, in any case.
bool named_as_remap(std::string_view file_name);

// The table a remap file holds, its bytes as they are. A file that is not exactly 256 bytes is
// refused, saying how many it holds.
common::Result<game::SwapTable> read_remap(std::span<const std::uint8_t> bytes);

}  // namespace formats
