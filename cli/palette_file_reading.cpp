#include "cli/palette_file_reading.h"

#include <cstdint>
#include <vector>

#include "game/files.h"

namespace cli {

common::Result<game::GamePalette> read_palette_file(const std::string& name, std::optional<formats::Format> format,
                                                    game::Levels levels, std::string_view format_option) {
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = game::read_whole_file(name.c_str(), bytes)) return *failure;
    return palette_from_bytes(bytes, name, format, levels, format_option);
}

common::Result<game::GamePalette> palette_from_bytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                                     std::optional<formats::Format> format, game::Levels levels,
                                                     std::string_view format_option) {
    if (!format) {
        const common::Result<formats::Format> detected = formats::detect_format(bytes, name, format_option);
        if (!detected) return detected.failure().about(name);
        format = *detected;
    }
    const formats::PaletteResult read = formats::read_palette(*format, bytes, levels);
    if (!read) return read.failure().about(name);
    return read;
}

}  // namespace cli
