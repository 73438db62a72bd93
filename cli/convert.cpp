// convert IN OUT [-f FORMAT] [-i FORMAT]: one palette file into another format.
#include <filesystem>

#include "cli/commands.h"
#include "cli/output_files.h"
#include "cli/output_format.h"
#include "cli/palette_file_reading.h"

namespace cli {

Status run_convert(const Invocation& invocation, const Console& console) {
    if (Status refused = refuse_replacing(invocation.output, invocation.input)) return refused;
    const common::Result<game::GamePalette> colours = read_palette_file(invocation.input, invocation.input_format);
    if (!colours) return colours.failure();
    const formats::Format format = output_format(invocation.output, invocation.format);
    // Formats that carry a palette's name get the input file's.
    const std::string name = std::filesystem::path(invocation.input).stem().string();
    return write_output(invocation.output, formats::write_palette(format, *colours, name), console);
}

}  // namespace cli
