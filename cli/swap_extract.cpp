// swap extract P [-o OUT] [-f FORMAT] [--shade S] [--from FILE]: the colours pal P shows, as a
// palette file, or its table's own 256 bytes with -f remap.
#include "cli/commands.h"
#include "cli/output_files.h"
#include "cli/swap_commands.h"
#include "formats/remap.h"
#include "tables/swap_tables.h"

namespace cli {

// The table is looked up before anything about the output is settled, so a pal whose table can't
// be had fails without writing. A remap leaves early with the table's raw bytes; a palette file
// also needs the game palette and the shade.
Status run_swap_extract(const Invocation& invocation, const Console& console) {
    ops::SwapFile swaps;
    if (Status failure = read_swap_file(invocation, ops::SwapAccess::read, swaps)) return failure;
    const common::Result<game::SwapTable> table = ops::table_in_effect(swaps, invocation.pal);
    if (!table) return table.failure();

    // The form is chosen from the output name as given, before a default name exists, because the
    // default name takes its extension from the form.
    const SwapFileForm form = output_form(invocation, invocation.output);
    const std::string output =
        !invocation.output.empty()
            ? invocation.output
            : swap_file_name(invocation.pal, form.remap ? formats::remap_extension
                                                        : formats::format_info(form.format).extension);
    if (Status refused = refuse_replacing(swaps.game, output, swaps.file.path)) return refused;
    // Written before the game palette is read, so a remap can be extracted even where that palette
    // can't be found.
    if (form.remap) return write_output(output, std::vector<std::uint8_t>(table->begin(), table->end()), console);

    const common::Result<ops::SwapColours> colours = ops::read_swap_colours(swaps, invocation.shade, "to write the colours");
    if (!colours) return colours.failure();
    std::string title = "Pal " + std::to_string(invocation.pal);
    if (invocation.shade) title += " at shade " + std::to_string(*invocation.shade);
    const game::GamePalette shown = tables::colours_through_swap(colours->palette, *table, colours->shade);
    return write_output(output, formats::write_palette(form.format, shown, title, swaps.levels), console);
}

}  // namespace cli
