// What a rebuild of PALETTE.DAT's tables changes, in words, for a dry run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "game/palette_dat.h"

namespace cli {

// One line: "1234 of 8192 shade entries and 20000 of 65536 translucency entries would
// change", "the shade tables would go from 32 to 16 (4096 entries, all new), and 20000 of
// 65536 translucency entries would change", or for a file without tables "32 shade tables
// (8192 entries) and a translucency table (65536 entries) would be added". `rebuilt` is the
// whole new file.
std::string describe_table_changes(const game::PaletteDatLayout& old_file, std::span<const std::uint8_t> rebuilt);

}  // namespace cli
