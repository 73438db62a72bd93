// show SOURCE [-f FORMAT] [--from FILE]: a palette's colours on the terminal, or as text.
#include "cli/commands.h"
#include "cli/console_output.h"
#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "cli/palette_file_reading.h"
#include "cli/swatches.h"
#include "game/named_palette.h"

namespace cli {

namespace {

common::Result<game::GamePalette> read_source(const Invocation& invocation) {
    if (invocation.palette.empty()) return read_palette_file(invocation.input, invocation.format);
    const common::Result<GamePalette> chosen = chosen_palette(invocation);
    if (!chosen) return chosen.failure();
    const common::Result<game::PalettePlace> place =
        game::locate_palette(*chosen->game, *chosen->palette, optional_name(invocation.game_file));
    if (!place) return place.failure();
    return game::read_palette(*place);
}

}  // namespace

Status run_show(const Invocation& invocation, const Console& console) {
    const common::Result<game::GamePalette> colours = read_source(invocation);
    if (!colours) return colours.failure();
    return write_to_console(console, render_palette(*colours, show_style(console)));
}

}  // namespace cli
