#include "cli/palette_file_reading.h"

#include <cstdint>
#include <vector>

#include "game/files.h"

namespace cli {

Result read_palette_file(const std::string& name, std::optional<formats::Format> format,
                         game::GamePalette& colours, std::string_view format_option) {
    std::vector<std::uint8_t> bytes;
    if (std::string reason = game::read_whole_file(name.c_str(), bytes); !reason.empty())
        return Failure{name, reason};
    if (!format) {
        const common::Result<formats::Format> detected = formats::detect_format(bytes, name, format_option);
        if (!detected) return Failure{name, detected.failure().reason};
        format = *detected;
    }
    const formats::PaletteResult read = formats::read_palette(*format, bytes);
    if (!read) return Failure{name, read.failure().reason};
    colours = *read;
    return std::nullopt;
}

}  // namespace cli
