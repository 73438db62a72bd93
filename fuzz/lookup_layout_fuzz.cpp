// LOOKUP.DAT's own layout on any file: a layout it accepts fits the file, its five palettes lie
// one after another from the end of the swap tables, and the last ends where the layout says.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "game/game_palette.h"
#include "game/palettes.h"
#include "game/lookup_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const common::Result<game::LookupLayout> checked = game::check_lookup_layout(std::span(data, size), size);
    if (!checked) return 0;
    const game::LookupLayout& layout = *checked;
    FUZZ_CHECK(size > 0 && layout.swap_tables == data[0]);
    FUZZ_CHECK(layout.size_needed <= size);
    FUZZ_CHECK(layout.palettes_offset == 1 + game::swap_table_bytes * layout.swap_tables);
    for (int index = 0; index < game::lookup_palette_count; ++index)
        FUZZ_CHECK(layout.palette_offset(index) == layout.palettes_offset + index * std::uint64_t{game::palette_bytes});
    FUZZ_CHECK(layout.palette_offset(game::lookup_palette_count - 1) + game::palette_bytes == layout.size_needed);
    return 0;
}
