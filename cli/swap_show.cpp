// swap show P [--shade S] [--from FILE]: the colours as they are and as pal P shows them.
//
// A file without a record of P, or with more than one, or whose table for P gives entry 255 a
// colour, is shown all the same (the colours as they are, the last record, the table as it is),
// and a note on standard error says so.
#include <cstdio>

#include "cli/commands.h"
#include "pictures/console_output.h"
#include "cli/swap_commands.h"
#include "pictures/swatches.h"
#include "cli/tile_commands.h"
#include "game/swap_listing.h"
#include "tables/swap_tables.h"

namespace cli {

namespace {

// What the preview shows of the file that a reader should know, one line each.
std::vector<std::string> notes_on(const ops::SwapFile& swaps, int pal) {
    std::vector<std::string> notes;
    const game::SwapRecord* record = swaps.records.record_in_effect(pal);
    if (record == nullptr) {
        notes.push_back("holds no swap table of pal " + std::to_string(pal) + ": the colours are shown as they are");
        return notes;
    }
    if (const int records = swaps.records.records_of(pal); records > 1)
        notes.push_back("holds " + std::to_string(records) + " records of pal " + std::to_string(pal) +
                        ": the last, the one in effect, is shown");
    if (!record->keeps_transparent)
        notes.push_back("pal " + std::to_string(pal) + "'s entry 255 is " +
                        std::to_string(record->table[game::transparent_colour]) +
                        ", not 255; colour 255 is never drawn");
    return notes;
}

}  // namespace

Status run_swap_show(const Invocation& invocation, const Console& console) {
    if (invocation.tile) return show_tile_beside_swap(invocation, console, *invocation.tile, invocation.pal);
    ops::SwapFile swaps;
    if (Status failure = read_swap_file(invocation, ops::SwapAccess::read, swaps)) return failure;
    const common::Result<ops::SwapColours> colours = ops::read_swap_colours(swaps, invocation.shade, "to show the colours");
    if (!colours) return colours.failure();
    const game::SwapRecord* record = swaps.records.record_in_effect(invocation.pal);
    game::SwapTable table = tables::identity_swap_table();
    if (record != nullptr) std::copy(record->table.begin(), record->table.end(), table.begin());

    const std::string pal = "pal " + std::to_string(invocation.pal);
    const std::string shade = invocation.shade ? "shade " + std::to_string(*invocation.shade) : "";
    const std::string preview = render_swap_preview(
        tables::colours_through_swap(colours->palette, tables::identity_swap_table(), colours->plain_shade),
        tables::colours_through_swap(colours->palette, table, colours->shade), table,
        shade.empty() ? "the palette" : shade, shade.empty() ? pal : pal + " at " + shade, show_style(console),
        swaps.levels);
    if (Status failure = write_to_console(console, preview)) return failure;
    const std::string where = game::describe(swaps.file);
    for (const std::string& note : notes_on(swaps, invocation.pal))
        std::fprintf(stderr, "paltrove: %s: %s\n", where.c_str(), note.c_str());
    return std::nullopt;
}

}  // namespace cli
