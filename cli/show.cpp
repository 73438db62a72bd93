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

// The colours to show and the levels they are in: a palette NAME's game's, a file's as 6-bit
// levels, as convert reads them.
struct Shown {
    game::GamePalette colours;
    game::Levels levels;
};

common::Result<Shown> read_source(const Invocation& invocation) {
    if (invocation.palette.empty()) {
        const common::Result<game::GamePalette> colours = read_palette_file(invocation.input, invocation.format);
        if (!colours) return colours.failure();
        return Shown{*colours, game::Levels::six_bit};
    }
    const common::Result<GamePalette> chosen = chosen_palette(invocation);
    if (!chosen) return chosen.failure();
    const common::Result<game::PalettePlace> place =
        game::locate_palette(*chosen->game, *chosen->palette, optional_name(invocation.game_file));
    if (!place) return place.failure();
    const common::Result<game::GamePalette> colours = game::read_palette(*place);
    if (!colours) return colours.failure();
    return Shown{*colours, chosen->palette->levels};
}

}  // namespace

Status run_show(const Invocation& invocation, const Console& console) {
    const common::Result<Shown> shown = read_source(invocation);
    if (!shown) return shown.failure();
    return write_to_console(console, render_palette(shown->colours, show_style(console), shown->levels));
}

}  // namespace cli
