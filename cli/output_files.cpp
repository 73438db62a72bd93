#include "cli/output_files.h"

#include "cli/console_output.h"
#include "game/files.h"

namespace cli {

Result write_output(const std::string& output, std::span<const std::uint8_t> bytes, const Console& console) {
    if (bytes.empty()) return Failure{output, "the palette could not be encoded"};
    if (output == standard_output_name) return write_to_console(console, bytes);
    // A palette file can be made again from the game's data, so it is not waited onto the disk.
    if (std::string reason = game::write_file_atomically(output.c_str(), bytes, game::Durability::unsynced);
        !reason.empty())
        return Failure{output, reason};
    return std::nullopt;
}

}  // namespace cli
