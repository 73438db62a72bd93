// extract NAME [-o OUT] [-f FORMAT] [--from FILE]: a game palette into a palette file.
#include "cli/commands.h"
#include "cli/game_source.h"
#include "cli/output_files.h"
#include "cli/output_format.h"
#include "cli/output_replacing_input.h"

namespace cli {

Result run_extract(const Invocation& invocation, const Console& console) {
    const PaletteName& palette = *invocation.palette;
    game::GameFile file;
    game::GamePalette colours;
    // The palette is read whole before anything is written, so a broken game file leaves nothing.
    if (Result failure = read_named_palette(palette, invocation.game_file, file, colours)) return failure;

    const formats::Format format = output_format(invocation.output, invocation.format);
    const std::string output = !invocation.output.empty()
                                   ? invocation.output
                                   : default_output_name(palette, formats::format_info(format).extension);
    if (Result failure = refuse_replacing(output, file.path)) return failure;
    return write_output(output, formats::write_palette(format, colours, palette.title), console);
}

}  // namespace cli
