#include "cli/output_files.h"

#include "pictures/console_output.h"
#include "game/change.h"
#include "game/named_palette.h"

namespace cli {

Status refuse_replacing(const std::string& output, const std::string& source, OutputOf what) {
    if (output == standard_output_name) return std::nullopt;
    const bool palette = what == OutputOf::palette;
    switch (game::check_output_name(output, source)) {
    case game::OutputRefusal::replaces_source:
        return Failure{output, std::string("is the file the ") + (palette ? "palette" : "tile") +
                                   " is read from; give the output another name"};
    case game::OutputRefusal::replaces_game_data:
        return Failure{output, palette ? "is one of the game's data files; write palettes into it with paltrove update"
                                       : "is one of the game's data files; give the output another name"};
    case game::OutputRefusal::allowed: break;
    }
    return std::nullopt;
}

Status write_output(const std::string& output, const formats::EncodedFile& encoded, const Console& console) {
    if (!encoded) return encoded.failure().about(output);
    const std::vector<std::uint8_t>& bytes = *encoded;
    if (output == standard_output_name) return write_to_console(console, bytes);
    // Through the change step's writes, as every file is written, with no lock: an output is no
    // game file. A palette file can be made again from the game's data, so it is not waited onto
    // the disk.
    return game::apply_writes({game::whole_file_write(output, {bytes.begin(), bytes.end()}, false)},
                              os::Durability::unsynced);
}

}  // namespace cli
