// convert IN OUT [-f FORMAT] [-i FORMAT]: one palette file into another format.
#include <filesystem>

#include "cli/commands.h"
#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "cli/output_format.h"
#include "cli/palette_file_reading.h"

namespace cli {

Status run_convert(const Invocation& invocation, const Console& console) {
    // The game whose files are here, if it can be told: its files' names are not OUT's.
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (Status refused = refuse_replacing(game ? *game : nullptr, invocation.output, invocation.input)) return refused;
    const common::Result<game::GamePalette> colours = read_palette_file(invocation.input, invocation.input_format);
    if (!colours) return colours.failure();
    const formats::Format format = output_format(invocation.output, invocation.format);
    // Formats that carry a palette's name get the input file's.
    const std::string name = std::filesystem::path(invocation.input).stem().string();
    return write_output(invocation.output, formats::write_palette(format, *colours, name), console);
}

}  // namespace cli
