// show SOURCE [-f FORMAT] [--from FILE]: a palette's colours on the terminal, or as text.
#include "cli/commands.h"
#include "pictures/console_output.h"
#include "cli/palette_file_reading.h"
#include "pictures/swatches.h"

namespace cli {

Status run_show(const Invocation& invocation, const Console& console) {
    const common::Result<PaletteSource> shown = read_palette_source(invocation, invocation.palette, invocation.input);
    if (!shown) return shown.failure();
    return write_to_console(console, render_palette(shown->colours, show_style(console), shown->levels));
}

}  // namespace cli
