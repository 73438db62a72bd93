// diff A B [-f FORMAT] [--from FILE]: two palettes compared colour by colour. Exit status as
// diff(1): 0 the same, 1 different, 2 trouble.
#include "cli/commands.h"
#include "pictures/console_output.h"
#include "pictures/palette_diff.h"
#include "cli/palette_file_reading.h"

namespace cli {

Verdict run_diff(const Invocation& invocation, const Console& console) {
    common::Result<PaletteSource> a = read_palette_source(invocation, invocation.palette, invocation.input);
    if (!a) return {a.failure()};
    common::Result<PaletteSource> b = read_palette_source(invocation, invocation.second_palette, invocation.second_input);
    if (!b) return {b.failure()};
    // Compared in a named palette's levels (Blood's are 8-bit), a palette file read in them too;
    // two files in 6-bit levels, as convert reads them.
    const game::Levels levels = !invocation.palette.empty()          ? a->levels
                                : !invocation.second_palette.empty() ? b->levels
                                                                     : game::Levels::six_bit;
    if (invocation.palette.empty() && a->levels != levels) a = read_palette_source(invocation, {}, invocation.input, levels);
    if (!a) return {a.failure()};
    if (invocation.second_palette.empty() && b->levels != levels)
        b = read_palette_source(invocation, {}, invocation.second_input, levels);
    if (!b) return {b.failure()};
    const std::vector<pictures::ColourChange> changes = pictures::palette_changes(a->colours, b->colours, levels);
    if (Status failure = write_to_console(
            console, render_palette_diff(a->colours, b->colours, changes, show_style(console), levels)))
        return {failure};
    return {std::nullopt, !changes.empty()};
}

}  // namespace cli
