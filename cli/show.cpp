// show SOURCE [-f FORMAT] [--from FILE]: a palette's colours on the terminal, or as text.
#include "cli/commands.h"
#include "cli/console_output.h"
#include "cli/output_files.h"
#include "cli/palette_file_reading.h"
#include "cli/swatches.h"
#include "game/named_palette.h"

namespace cli {

namespace {

common::Result<game::GamePalette> read_source(const Invocation& invocation) {
    if (invocation.palette == nullptr) return read_palette_file(invocation.input, invocation.format);
    const common::Result<game::PalettePlace> place =
        game::locate_palette(*invocation.palette, optional_name(invocation.game_file));
    if (!place) return place.failure();
    return game::read_palette(*place);
}

}  // namespace

Status run_show(const Invocation& invocation, const Console& console) {
    const common::Result<game::GamePalette> colours = read_source(invocation);
    if (!colours) return colours.failure();
    const ShowStyle style = !console.out_is_terminal || !console.colour_allowed ? ShowStyle::plain
                            : console.true_colour                               ? ShowStyle::true_colour
                                                                                : ShowStyle::xterm_256;
    return write_to_console(console, render_palette(*colours, style));
}

}  // namespace cli
