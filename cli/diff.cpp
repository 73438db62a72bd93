// diff A B [-f FORMAT] [--from FILE]: two palettes compared colour by colour. Exit status as
// diff(1): 0 the same, 1 different, 2 trouble.
#include "cli/commands.h"
#include "cli/console_output.h"
#include "cli/palette_diff.h"
#include "cli/palette_file_reading.h"

namespace cli {

Verdict run_diff(const Invocation& invocation, const Console& console) {
    const common::Result<game::GamePalette> a = read_palette_source(invocation, invocation.palette, invocation.input);
    if (!a) return {a.failure()};
    const common::Result<game::GamePalette> b =
        read_palette_source(invocation, invocation.second_palette, invocation.second_input);
    if (!b) return {b.failure()};
    const std::vector<ColourChange> changes = palette_changes(*a, *b);
    if (Status failure = write_to_console(console, render_palette_diff(*a, *b, changes, show_style(console))))
        return {failure};
    return {std::nullopt, !changes.empty()};
}

}  // namespace cli
