// swap update P IN [-f FORMAT] [--to FILE]: a palette file, or a remap, written as pal P's table.
//
// The game file is checked first (writable), then read whole and split into its records; IN is
// refused when it is that file, else read whole and checked; only then is anything written. A remap's bytes
// become the table as they are; a palette file's colours are matched against the game palette,
// keeping every entry whose colour the file gives as the table shows it now.
#include <vector>

#include "cli/commands.h"
#include "cli/output_files.h"
#include "cli/palette_file_reading.h"
#include "cli/swap_commands.h"
#include "game/named_palette.h"
#include "formats/remap.h"
#include "os/files.h"
#include "tables/swap_tables.h"

namespace cli {

namespace {

// -i remap, else a name that says .rmp, else the size of one: no palette file is 256 bytes.
bool read_as_remap(const Invocation& invocation, std::size_t size) {
    if (invocation.remap) return true;
    if (invocation.input_format) return false;
    return formats::named_as_remap(invocation.input) || size == formats::remap_bytes;
}

common::Result<game::SwapTable> table_from_input(const ops::SwapFile& swaps, const Invocation& invocation) {
    std::vector<std::uint8_t> bytes;
    if (Status failure = os::read_whole_file(invocation.input.c_str(), bytes)) return *failure;
    if (read_as_remap(invocation, bytes.size())) {
        const common::Result<game::SwapTable> remap = formats::read_remap(bytes);
        if (!remap) return remap.failure().about(invocation.input);
        return tables::swap_table_from(*remap);
    }
    const common::Result<game::GamePalette> colours = palette_from_bytes(bytes, invocation.input, invocation.input_format, swaps.levels);
    if (!colours) return colours.failure();
    const common::Result<ops::SwapColours> game_colours =
        ops::read_swap_colours(swaps, invocation.shade, "to match the palette file's colours");
    if (!game_colours) return game_colours.failure();
    // A number not in the file starts from the table that changes nothing.
    const game::SwapRecord* record = swaps.records.record_in_effect(invocation.pal);
    const game::SwapTable current =
        record != nullptr ? tables::swap_table_from(record->table) : tables::identity_swap_table();
    return tables::updated_swap_table(current, game_colours->palette, *colours, swaps.levels);
}

}  // namespace

Status run_swap_update(const Invocation& invocation, const Console& console) {
    return change_swap(invocation, console, [&](const ops::SwapFile& swaps) -> common::Result<std::optional<game::SwapTable>> {
        if (Status failure = game::refuse_input_that_is_target(invocation.input, swaps.target)) return *failure;
        const common::Result<game::SwapTable> table = table_from_input(swaps, invocation);
        if (!table) return table.failure();
        return std::optional(*table);
    });
}

}  // namespace cli
