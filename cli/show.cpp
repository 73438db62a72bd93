// show SOURCE [-f FORMAT] [--from FILE]: a palette's colours on the terminal, or as text.
#include "cli/commands.h"
#include "cli/game_source.h"
#include "cli/console_output.h"
#include "cli/palette_file_reading.h"
#include "cli/swatches.h"

namespace cli {

Result run_show(const Invocation& invocation, const Console& console) {
    game::GamePalette colours;
    if (invocation.palette != nullptr) {
        game::GameFile file;
        if (Result failure = read_named_palette(*invocation.palette, invocation.game_file, file, colours))
            return failure;
    } else if (Result failure = read_palette_file(invocation.input, invocation.format, colours)) {
        return failure;
    }
    const ShowStyle style = !console.out_is_terminal || !console.colour_allowed ? ShowStyle::plain
                            : console.true_colour                               ? ShowStyle::true_colour
                                                                                : ShowStyle::xterm_256;
    return write_to_console(console, render_palette(colours, style));
}

}  // namespace cli
