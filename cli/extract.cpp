// extract NAME [-o OUT] [-f FORMAT] [--from FILE]: a game palette into a palette file.
#include "cli/commands.h"
#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "cli/output_format.h"
#include "game/named_palette.h"

namespace cli {

Status run_extract(const Invocation& invocation, const Console& console) {
    const common::Result<PaletteOfGame> chosen = chosen_palette(invocation);
    if (!chosen) return chosen.failure();
    const game::PaletteInfo& palette = *chosen->palette;
    // The palette is read whole before anything is written, so a broken game file leaves nothing.
    const common::Result<game::PalettePlace> place =
        game::locate_palette(*chosen->game, palette, optional_name(invocation.game_file));
    if (!place) return place.failure();
    const common::Result<game::GamePalette> colours = game::read_palette(*place);
    if (!colours) return colours.failure();

    const formats::Format format = output_format(invocation.output, invocation.format);
    const std::string output = !invocation.output.empty()
                                   ? invocation.output
                                   : game::default_output_name(palette, formats::format_info(format).extension);
    if (Status refused = refuse_replacing(chosen->game, output, place->file.path)) return refused;
    return write_output(output, formats::write_palette(format, *colours, palette.title, palette.levels), console);
}

}  // namespace cli
